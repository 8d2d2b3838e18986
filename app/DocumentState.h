#pragma once
// The document's state: the file it belongs to, whether its text is saved (nothing in it the
// user could lose), and how many edits were made since the window was made. It changes only
// through the events below, so no caller sets "saved" after the fact: a save that did not
// write leaves the state as it was.
#include <string>

class TDocumentState {
public:
    // The file's name; empty for an unnamed document.
    const std::string& FileName() const { return FFileName; }
    // Given as references, so the window can keep read-only names for them.
    const bool& Saved() const { return FSaved; }
    const unsigned long& Edits() const { return FEdits; }

    // No file and nothing to save: a new document, or the text given up before a load.
    void New();
    // The text was read from the file (or the file was created empty).
    void Loaded(const std::string& fileName);
    // Another file name for the same text, as Save As chooses it before writing: the saved
    // state stays, since the text is not in that file yet.
    void Renamed(const std::string& fileName);
    // The text was written to the document's file.
    void Written();
    // The user changed the text.
    void Edited();
    // Another program changed the file and the user kept the text shown: it is no longer the
    // file's, so it counts as unsaved although nobody edited it.
    void ReloadDeclined();
    // A recovery copy of unsaved work came back under its document's name (empty for a
    // damaged copy): unsaved until it is written.
    void Recovered(const std::string& fileName);

private:
    std::string FFileName;
    bool FSaved = true;
    unsigned long FEdits = 0;
};
