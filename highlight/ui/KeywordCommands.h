#pragma once
// The code editor's highlighter and the commands that manage its keyword list: the stored
// list read and written through the settings store, a keyword file loaded, the defaults
// restored, and the editor repainted with the new list.
//
// Ownership: the window owns TKeywordCommands and outlives it; the editor, the store and
// the dialogs must stay valid as long as it. It owns the highlighter, which the lexer it
// gives the editor reads: the editor styles no text once it is gone (the window destroys
// it with its members, before its child widgets).
#include <memory>

class QWidget;
class RegistryStore;
class TDialogProvider;
class TmwCustomEdit;
class TmwMyGeneralSyn;

struct TKeywordCommandsHost {
    TmwCustomEdit* editor = nullptr;    // highlighted with the list
    RegistryStore* store = nullptr;     // holds the list as "KeyWords"
    TDialogProvider* dialogs = nullptr; // the file dialog of "Load keywords..."
    QWidget* dialogOwner = nullptr;     // the window the file dialog belongs to
};

class TKeywordCommands {
public:
    // Makes the WebL highlighter with the default list and attaches it to the editor.
    explicit TKeywordCommands(TKeywordCommandsHost host);
    ~TKeywordCommands();
    TKeywordCommands(const TKeywordCommands&) = delete;
    TKeywordCommands& operator=(const TKeywordCommands&) = delete;

    TmwMyGeneralSyn& Highlighter() const { return *FHighlighter; }
    // The stored list and its storing (highlight/KeywordStore.h).
    bool LoadKeywords();
    bool SaveKeywords();
    // "Load keywords...": a keyword file chosen in the file dialog replaces the list and is
    // stored; cancelled, nothing changes.
    void LoadKeywordFile();
    // "Restore default keywords": the defaults, and the stored list removed.
    void RestoreDefaults();

private:
    void ShowNewKeywords();

    TKeywordCommandsHost FHost;
    std::unique_ptr<TmwMyGeneralSyn> FHighlighter;
};
