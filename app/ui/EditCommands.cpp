// Copy, Cut, Paste, Undo and Select All, the enabled states of the clipboard actions, and
// the caret position in the status bar.
#include "app/ui/MainFU.h"
#include "util/ui/Application.h"
#include "util/ui/ClipboardText.h"

#include "util/ui/mwCustomEdit.h"
#include "exec/ui/RunLog.h"

#include <array>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include <exception>

namespace {

// A plain edit box of the window: a single-line box (the folder and file boxes hold one),
// or the read-only run log. The code editor is not one.
class TEditBox {
public:
    static TEditBox For(QWidget* widget)
    {
        TEditBox box;
        box.FLine = qobject_cast<QLineEdit*>(widget);
        if (!box.FLine) box.FLog = qobject_cast<TRunLog*>(widget);
        return box;
    }
    explicit operator bool() const { return FLine || FLog; }
    QString SelectedText() const { return FLine ? FLine->selectedText() : FLog->SelectedText(); }
    // With an empty selection the text goes in at the caret; the log takes nothing.
    void ReplaceSelection(const QString& text)
    {
        if (FLine && !FLine->isReadOnly()) FLine->insert(text);
    }

private:
    QLineEdit* FLine = nullptr;
    TRunLog* FLog = nullptr;
};

bool Contains(const QWidget* window, const QWidget* widget)
{
    // Across window boundaries too: a floating tool bar still belongs to the main window.
    for (; widget; widget = widget->parentWidget())
        if (widget == window) return true;
    return false;
}

// Ctrl+C, Ctrl+X and Ctrl+V in an edit box of the window run the action while it is
// enabled; otherwise the key reaches the box. A single-line box claims its standard keys
// before any shortcut is looked up (it accepts the shortcut override), so the claim is
// declined here for enabled actions, and the window's shortcut then runs the action. The
// code editor routes these keys through its popup menu itself.
// Only the window's edit boxes are watched: the single-line boxes and the run log made with
// the window, and those of a child window made later (the go-to-line popup), hooked when
// that window is first polished, before it is shown.
// The object also binds the editor's events to the window for as long as it lives.
class TEditCommandHooks : public QObject {
public:
    // The window, its code editor and run log, and its Copy, Cut and Paste actions.
    TEditCommandHooks(TfmQuillrunMain* window, TmwCustomEdit* editor, TRunLog* log, std::array<QAction*, 3> clipboard)
    : FWindow(window), FEditor(editor), FClipboard(clipboard)
    {
        editor->OnEnter = [window] { window->edCodeEnter(); };
        editor->OnExit = [window] { window->edCodeExit(); };
        editor->OnKeyDown = [window] { window->edCodeKeyDown(); };
        editor->OnClick = [window] { window->edCodeClick(); };
        WatchBoxesOf(window);
        log->installEventFilter(this);
        window->installEventFilter(this); // its children's polish
    }
    ~TEditCommandHooks() override
    {
        TmwCustomEdit* editor = FEditor;
        editor->OnEnter = editor->OnExit = editor->OnKeyDown = editor->OnClick = nullptr;
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == FWindow) {
            if (e->type() == QEvent::ChildPolished) WatchBoxesOf(static_cast<QChildEvent*>(e)->child());
            return false;
        }
        if (e->type() != QEvent::ShortcutOverride) return false;
        const QKeySequence pressed(static_cast<QKeyEvent*>(e)->keyCombination());
        for (QAction* action : FClipboard)
            if (action->isEnabled() && action->shortcut() == pressed) {
                e->ignore();
                return true;
            }
        return false;
    }

private:
    // The single-line boxes in and under a widget; one hooked twice is watched once.
    void WatchBoxesOf(QObject* root)
    {
        if (auto* box = qobject_cast<QLineEdit*>(root)) box->installEventFilter(this);
        for (QLineEdit* box : root->findChildren<QLineEdit*>()) box->installEventFilter(this);
    }

    TfmQuillrunMain* FWindow;
    TmwCustomEdit* FEditor;
    std::array<QAction*, 3> FClipboard;
};

} // namespace

void TfmQuillrunMain::InitEditCommands()
{
    ConnectGuarded(EditCopy1, this, Dialogs(), [this] { EditCopy1Execute(); });
    ConnectGuarded(EditCut1, this, Dialogs(), [this] { EditCut1Execute(); });
    ConnectGuarded(EditPaste1, this, Dialogs(), [this] { EditPaste1Execute(); });
    ConnectGuarded(Undo1, this, Dialogs(), [this] { Undo1Click(); });
    ConnectGuarded(SelectAll1, this, Dialogs(), [this] { SelectAll1Click(); });
    FClipboardText = new TClipboardText(this);
    FEditHooks = std::make_unique<TEditCommandHooks>(this, edCode, memoRun, std::array<QAction*, 3> {EditCopy1, EditCut1, EditPaste1});
}

QWidget* TfmQuillrunMain::FocusedControl() const
{
    QWidget* focused = QApplication::focusWidget();
    if (focused && Contains(this, focused)) return focused;
    return focusWidget(); // the control that gets the focus when the window is active again
}

void TfmQuillrunMain::UpdateClipboardActions()
{
    // Errors are dropped; the steps after a failing one are skipped.
    try {
        const bool selected = edCode->SelAvail();
        EditCopy1->setEnabled(selected);
        EditCut1->setEnabled(selected);
        EditPaste1->setEnabled(FClipboardText->Held());
    } catch (const std::exception&) {
    }
}

void TfmQuillrunMain::EditCopy1Execute()
{
    QWidget* focused = FocusedControl();
    if (focused == edCode) {
        edCode->ExecuteCommand(TEditorCommand::ecCopy);
        return;
    }
    if (auto* log = qobject_cast<TRunLog*>(focused)) {
        log->Copy(); // bounded: the log refuses a selection too large for the clipboard
        return;
    }
    const TEditBox box = TEditBox::For(focused);
    if (!box) return;
    const QString selected = box.SelectedText();
    if (!selected.isEmpty()) QGuiApplication::clipboard()->setText(selected);
}

void TfmQuillrunMain::EditCut1Execute()
{
    QWidget* focused = FocusedControl();
    if (focused == edCode) {
        edCode->ExecuteCommand(TEditorCommand::ecCut);
        return;
    }
    TEditBox box = TEditBox::For(focused);
    if (!box) return;
    const QString selected = box.SelectedText();
    if (selected.isEmpty()) return;
    // The clipboard first: if it cannot be written the text stays as it was.
    QGuiApplication::clipboard()->setText(selected);
    box.ReplaceSelection(QString());
}

void TfmQuillrunMain::EditPaste1Execute()
{
    QWidget* focused = FocusedControl();
    if (focused == edCode) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (data && data->hasText()) edCode->ExecuteCommand(TEditorCommand::ecPaste);
        return;
    }
    TEditBox box = TEditBox::For(focused);
    if (!box) return;
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty()) box.ReplaceSelection(text);
}

void TfmQuillrunMain::Undo1Click() { edCode->ExecuteCommand(TEditorCommand::ecUndo); }

void TfmQuillrunMain::SelectAll1Click()
{
    // From line 1, column 1 to the end of the last line, the caret at the end.
    edCode->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0UL, static_cast<long>(edCode->TextLength()));
}

void TfmQuillrunMain::edCodeEnter()
{
    sbPanels[0]->setText(QString::asprintf("  %d:  %d", edCode->CaretY(), edCode->CaretX()));
    UpdateClipboardActions();
}

void TfmQuillrunMain::edCodeExit() { EditCopy1->setEnabled(false); }

void TfmQuillrunMain::edCodeKeyDown() { UpdateClipboardActions(); }

void TfmQuillrunMain::edCodeClick() { UpdateClipboardActions(); }
