#pragma once
// The search commands over the code editor: Find (the quick search popup), Find next, Find
// back, Go to line (its popup), and the way from a source position to the Code page. Both
// popups sit at the window's bottom right corner, kept inside its screen, and call back into
// these commands.
//
// Ownership: the window owns TFindCommands and outlives it; the host's pointers and callbacks
// must stay valid as long as it. The go-to-line box is made here as a child of the window;
// a quick search handed in stays its giver's, one made here (at the first Find) is owned
// here. Either popup may go first: it is then no longer used; going last, it is left with
// no callbacks into these commands.
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QStatusBar;
class QWidget;
class TDialogProvider;
class TfmGoToLine;
class TfmQuickSearch;
class TmwCustomEdit;

struct TFindCommandsHost {
    TmwCustomEdit* editor = nullptr;   // searched, and where the caret moves
    QWidget* window = nullptr;         // the popups' place (its bottom right) and their owner
    QStatusBar* statusBar = nullptr;   // the popups' top is one status-bar height above the window's bottom
    QAction* quickFind = nullptr;      // Find next and Find back with nothing searched yet bring it up
    QLabel* notePanel = nullptr;       // "Not found" and a line that is not there, until the next key
    TDialogProvider* dialogs = nullptr; // the error box for a failing search from the popup
    std::function<void()> showCodePage;
};

class TFindCommands {
public:
    explicit TFindCommands(TFindCommandsHost host);
    ~TFindCommands();
    TFindCommands(const TFindCommands&) = delete;
    TFindCommands& operator=(const TFindCommands&) = delete;

    // Selects the first occurrence of text (letters a-z matched in either case) at or after
    // the 0-based start line; on the start line it counts only at or right of startColumn.
    // The text becomes the search text, found or not.
    bool FindText(const std::string& text, int startColumn, int startLine);
    // F3: the search text again from the caret; with none, the quick search comes up.
    void FindNext();
    // Shift+F3: the search text towards the top from the caret; the match is selected with
    // the caret at its start.
    bool FindTextBack(const std::string& text, int startColumn, int startLine);
    void FindBack();
    // F3, Shift+F3 and Enter in the popups: a search that finds nothing and a line that is
    // not in the script say so in the note panel until the next key.
    // Ctrl+F: the Code page, the editor focused, and the quick search popup shown.
    void QuickFind();
    // Ctrl+G: the Code page and the go-to-line popup, made at the first use.
    void ShowGoToLine();
    // The caret to the start of the line the text names; false for anything that is not a
    // line number of the script.
    bool GoToLine(const std::string& text);
    // The Code page with the caret at a line (and column, when not 0) and the line in view.
    void ShowSourcePosition(int line, int column);

    // The quick search popup made after the window; nullptr leaves it to be made at the
    // first Find.
    void SetQuickSearch(TfmQuickSearch* quickSearch);
    TfmQuickSearch* QuickSearch() const;
    TfmGoToLine* GoToLineBox() const;
    const std::string& SearchText() const { return FSearchText; }

private:
    void ShowAtBottomRight(QWidget* popup);
    void NoteFound(bool found);

    class TPanelNote;

    TFindCommandsHost FHost;
    std::string FSearchText;
    QPointer<TfmQuickSearch> FQuickSearch;
    // The quick search made at the first Find when none was handed in: nothing of it is
    // needed before then, so start-up does not pay for it.
    std::unique_ptr<TfmQuickSearch> FOwnQuickSearch;
    QPointer<TfmGoToLine> FGoToLine;
    std::unique_ptr<TPanelNote> FNote;
};
