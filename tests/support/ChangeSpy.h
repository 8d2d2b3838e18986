#pragma once
// What the code editor's listeners hear of its changes: every insert and delete notification
// (SCN_MODIFIED), whether Scintilla sent it or the editor told it in Scintilla's place, and
// how many of them Scintilla sent itself. QScintilla counts the text's characters from its
// start for each notification Scintilla sends, so that number is the number of passes over
// the whole text. Scintilla sends a change's notification when any bit the change carries is
// in its event mask at that moment; the spy reads the mask in the notification before the
// change, after the editor has set it for the change.
#include "util/ui/mwCustomEdit.h"

#include <QObject>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

struct TToldChange {
    int position = 0;
    int type = 0; // insert or delete, who performed it, and where an undo step starts
    int length = 0;
    int linesAdded = 0;
    std::string text;
    bool operator==(const TToldChange&) const = default;
};

inline void PrintTo(const TToldChange& c, std::ostream* out)
{
    *out << (c.type & QsciScintillaBase::SC_MOD_INSERTTEXT ? "insert" : "delete") << " at " << c.position << " of "
         << c.length << " \"" << c.text << "\" type 0x" << std::hex << c.type << std::dec << " lines " << c.linesAdded;
}

class TChangeSpy {
public:
    // The bits a change's notification can carry.
    static constexpr int ChangeBits =
        QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT |
        QsciScintillaBase::SC_PERFORMED_USER | QsciScintillaBase::SC_PERFORMED_UNDO |
        QsciScintillaBase::SC_PERFORMED_REDO | QsciScintillaBase::SC_STARTACTION |
        QsciScintillaBase::SC_MULTISTEPUNDOREDO | QsciScintillaBase::SC_LASTSTEPINUNDOREDO |
        QsciScintillaBase::SC_MULTILINEUNDOREDO;

    explicit TChangeSpy(TmwCustomEdit* edit) : FContext(std::make_unique<QObject>())
    {
        QObject::connect(edit, &QsciScintillaBase::SCN_MODIFIED, FContext.get(),
                         [this, edit](int position, int type, const char* text, int length, int linesAdded) {
                             using B = QsciScintillaBase;
                             if (type & (B::SC_MOD_BEFOREINSERT | B::SC_MOD_BEFOREDELETE)) {
                                 if (edit->SendScintilla(B::SCI_GETMODEVENTMASK) & ChangeBits) ++byScintilla;
                                 return;
                             }
                             if (!(type & (B::SC_MOD_INSERTTEXT | B::SC_MOD_DELETETEXT))) return;
                             told.push_back({position, type & ChangeBits, length, linesAdded,
                                             text ? std::string(text, static_cast<size_t>(length)) : std::string()});
                         });
    }

    std::vector<TToldChange> told;
    int byScintilla = 0;

private:
    std::unique_ptr<QObject> FContext; // the connection ends with the spy
};
