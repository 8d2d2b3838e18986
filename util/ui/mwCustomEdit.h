#pragma once
// The code editor: a QScintilla editor that holds the script's bytes unchanged, keeps the
// document as a list of lines (lines joined by LF inside, every line followed by CR LF in
// the file), routes keys through one binding table, and reports user edits only.
#include <Qsci/qsciscintilla.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QMenu;

// Editor commands reachable through key bindings.
enum class TEditorCommand {
    ecUp, ecSelUp, ecScrollUp, ecDown, ecSelDown, ecScrollDown,
    ecLeft, ecSelLeft, ecWordLeft, ecSelWordLeft, ecRight, ecSelRight, ecWordRight, ecSelWordRight,
    ecPageUp, ecSelPageUp, ecPageTop, ecSelPageTop, ecPageDown, ecSelPageDown, ecPageBottom, ecSelPageBottom,
    ecLineStart, ecSelLineStart, ecEditorTop, ecSelEditorTop, ecLineEnd, ecSelLineEnd, ecEditorBottom, ecSelEditorBottom,
    ecToggleMode, ecPaste, ecCopy, ecDeleteChar, ecCut, ecDeleteLastChar, ecDeleteLastWord, ecLineBreak,
    ecUndo, ecRedo, ecSelectAll, ecInsertLine, ecDeleteWord, ecDeleteLine, ecDeleteEOL,
    ecBlockIndent, ecBlockUnindent,
    ecGotoMarker0, ecGotoMarker1, ecGotoMarker2, ecGotoMarker3, ecGotoMarker4,
    ecGotoMarker5, ecGotoMarker6, ecGotoMarker7, ecGotoMarker8, ecGotoMarker9,
    ecSetMarker0, ecSetMarker1, ecSetMarker2, ecSetMarker3, ecSetMarker4,
    ecSetMarker5, ecSetMarker6, ecSetMarker7, ecSetMarker8, ecSetMarker9,
};

struct TKeyBinding {
    int key;                          // Qt::Key
    Qt::KeyboardModifiers modifiers;  // Shift, Ctrl, Alt as pressed
    TEditorCommand command;
};

// The editor's 73 key bindings.
const std::vector<TKeyBinding>& EditorKeyBindings();

class TmwCustomEdit : public QsciScintilla {
    Q_OBJECT
public:
    static constexpr int MaxUndo = 10;
    // The gutter: line numbers (margin 0), then the bookmarks' digits (margin 1).
    static constexpr int LineNumberMargin = 0;
    static constexpr int BookmarkMargin = 1;
    static constexpr int BookmarkMarginWidth = 14;
    static constexpr int GutterDesignWidth = 40; // the least width of both together
    static constexpr int FirstBookmarkMarker = 10; // markers 10..19 carry bookmarks 0..9
    int GutterWidth() const;

    explicit TmwCustomEdit(QWidget* parent = nullptr);

    // Lines, as the document sees them: zero lines after Clear(), one empty line after New.
    int LineCount() const;
    std::string_view Line(int index) const; // without its line break; valid until the next edit
    std::string Text() const;               // lines joined by LF
    size_t TextLength() const;
    // Appends count bytes of the text from position from (lines joined by LF) to out.
    void AppendTextRange(size_t from, size_t count, std::string& out) const;
    bool NoLines() const { return FNoLines; } // zero lines, which FileBytes writes as nothing

    // Program changes: none of them fires OnChange.
    void Clear();                           // no line at all
    void AddEmptyLine();                    // after Clear(): one empty line
    void SetFileBytes(std::string_view bytes);  // the text-file rules
    std::string FileBytes() const;          // every line followed by CR LF

    void LoadFromFile(const std::string& path);  // "Cannot open file %s"
    // "Cannot create file %s"; with backupPath, the file's old content is kept there.
    void SaveToFile(const std::string& path, const std::string& backupPath = std::string()) const;

    // Caret and selection, 1-based columns (bytes) and lines.
    int CaretX() const;
    int CaretY() const;
    void SetCaretX(int column);
    void SetCaretY(int line);
    void SetCaretXY(int column, int line);
    void SetBlockBegin(int column, int line);   // drops the selection
    void SetBlockEnd(int column, int line);
    std::pair<int, int> BlockEnd() const;       // the later selection end: column, line
    std::string SelText() const;
    bool SelAvail() const; // a selection of at least one character, without copying it
    void EnsureCursorPosVisible();

    virtual void ExecuteCommand(TEditorCommand command);
    bool CanUndoStep() const { return FUndoDepth > 0; }

    // Handlers the window sets (events of the editor).
    std::function<void()> OnChange;     // every user edit, undo and redo included
    std::function<void()> OnEnter;      // receives the focus
    std::function<void()> OnExit;       // loses the focus
    std::function<void()> OnKeyDown;    // before the key acts
    std::function<void()> OnClick;      // left button released

    // The popup menu: its items take their shortcuts before the editor's bindings, enabled
    // or not; a disabled item then does nothing.
    void SetPopupMenu(QMenu* menu) { FPopupMenu = menu; }
    QMenu* PopupMenu() const { return FPopupMenu; }

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* e) override;

private:
    void OnModified(int position, int modificationType, const char* text, int length,
                    int linesAdded, int line, int foldNow, int foldPrev, int token, int annotationLinesAdded);
    void UserChanged(int modificationType);
    void TypeKey(QKeyEvent* e);
    bool LoneCaret() const;
    bool EmptySelection() const;
    void RunCommand(TEditorCommand command);
    QAction* PopupActionFor(const QKeyEvent* e) const;
    const TKeyBinding* BindingFor(const QKeyEvent* e) const;
    void InsertLine();
    void IndentBlock(bool indent);
    void Undo();
    void Redo();
    int PositionOf(int column, int line) const;

    QMenu* FPopupMenu = nullptr;
    bool FNoLines = false;     // the document has zero lines (not one empty line)
    int FProgramChange = 0;    // >0 while the program itself replaces the text
    int FUndoDepth = 0;        // undo steps available, at most MaxUndo
    int FRedoDepth = 0;
    std::array<std::pair<int, int>, 10> FMarkers {}; // marker handle (or -1) and column
    void UpdateGutterWidth(); // the line numbers' margin, widened as their digits need
    void DefineBookmarkMarkers();
    bool FShown = false; // the bookmarks' pictures and the gutter's measure wait for the first show
    int FGutterDigits = 0;

    // Edits made by keys and commands, told without QScintilla's cost. QScintilla turns every
    // insert and delete notification it gets into an accessibility event whose offset is
    // the count of characters from the start of the text: a pass over the whole text per
    // change. While no assistive technology listens, such a notification is left off
    // Scintilla's event mask and the editor tells the change itself, with the same signals
    // and the same values, once the change is done (TellQuietChange).
    //
    // The one thing only Scintilla's notification knows is whether the change starts a new
    // undo step. The editor works it out from the edit's shape and from Scintilla's rule for
    // joining changes into a step (FLast): inserts join when each starts where the last
    // ended, deletions of one or two bytes when they take the bytes before or after the
    // last one, and a change after a group of changes (a paste, a selection replaced), after
    // the text is loaded or at the save point starts a new step. Where the editor cannot
    // tell, the change is notified by Scintilla as before.
    enum class TEditShape {
        Single,   // each change is a step of its own or joins the one before (a lone caret)
        Grouped,  // one undo group: the first change starts a step, the rest join it
        UndoRedo, // changes of an undo or a redo, no new step
    };
    enum class TLastKind { Unknown, Boundary, Insert, Delete };
    struct TLastChange {
        TLastKind kind = TLastKind::Unknown; // Boundary: the next change starts a new step
        long position = 0;
        long length = 0;
    };
    struct TQuietChange {  // a change made with its notification off the mask
        bool waiting = false;
        int type = 0;      // as Scintilla's notification would carry it
        long position = 0;
        long length = 0;
        long lines = 0;    // the line count before it
        std::string text;  // a deletion's text, taken before it goes
    };
    struct TEdit {
        bool active = false;
        TEditShape shape = TEditShape::Single;
        bool seen = false;   // Scintilla notifies before each change (the editor's mask)
        bool quiet = false;  // the changes may be told by the editor
        long mask = 0;       // the event mask to restore
        int changes = 0;
        bool multiLine = false;
        TQuietChange waiting;
    };
    static int StartsUndoStep(const TLastChange& last, bool insert, long position, long length);
    bool BeginEdit(TEditShape shape);
    void EndEdit();
    void BeforeChange(int position, int modificationType, int length);
    void TellQuietChange(bool last);
    void SetEventMask(long mask);
    TLastChange FLast;
    TEdit FEdit;
};
