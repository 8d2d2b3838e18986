#include "search/ui/FindCommands.h"

#include "search/LineNumber.h"
#include "search/PopupPlace.h"
#include "search/TextSearch.h"
#include "search/ui/fmGoToLineU.h"
#include "search/ui/fmQuickSearchU.h"
#include "util/ui/Application.h"
#include "util/ui/mwCustomEdit.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>

namespace {

// The editor's lines as the search reads them, without copying them.
class TEditorLines final : public TLineSource {
public:
    explicit TEditorLines(const TmwCustomEdit& editor) : FEditor(editor) {}
    int LineCount() const override { return FEditor.LineCount(); }
    std::string_view Line(int index) const override { return FEditor.Line(index); }

private:
    const TmwCustomEdit& FEditor;
};

void ForgetCommands(TfmQuickSearch* popup)
{
    if (!popup) return;
    popup->OnEnter = nullptr;
    popup->OnLeave = nullptr;
}

} // namespace

// A text in a status panel that goes at the next key pressed anywhere in the program,
// a shortcut key included (it is offered to the focused control before it acts).
class TFindCommands::TPanelNote final : public QObject {
public:
    explicit TPanelNote(QLabel* panel) : FPanel(panel) {}
    ~TPanelNote() override
    {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    }

    // The panel keeps its own width, and grows while a note longer than it shows, so that
    // the note is read whole.
    void Show(const QString& text)
    {
        if (!FPanel) return;
        if (FWidth < 0) FWidth = FPanel->width();
        FPanel->setText(text);
        FPanel->setFixedWidth(std::max(FWidth, FPanel->sizeHint().width()));
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) {
            QCoreApplication::instance()->removeEventFilter(this);
            if (FPanel) {
                FPanel->clear();
                if (FWidth >= 0) FPanel->setFixedWidth(FWidth);
            }
        }
        return false;
    }

private:
    QPointer<QLabel> FPanel;
    int FWidth = -1; // the panel's own width, taken at the first note
};

TFindCommands::TFindCommands(TFindCommandsHost host)
: FHost(std::move(host)), FNote(std::make_unique<TPanelNote>(FHost.notePanel))
{
}

// A popup that outlives these commands must not call them.
TFindCommands::~TFindCommands()
{
    ForgetCommands(FQuickSearch);
    ForgetCommands(FGoToLine);
}

void TFindCommands::SetQuickSearch(TfmQuickSearch* quickSearch)
{
    FQuickSearch = quickSearch;
    if (!FQuickSearch) return;
    // From the first line, no column limit, under the error box.
    FQuickSearch->OnEnter = [this](const std::string& text) {
        bool found = false;
        RunGuarded(FHost.window, *FHost.dialogs, [&] { found = FindText(text, 0, 0); });
        if (!text.empty()) NoteFound(found);
        return found;
    };
    FQuickSearch->OnLeave = [this] { FHost.window->activateWindow(); };
}

TfmQuickSearch* TFindCommands::QuickSearch() const { return FQuickSearch; }

TfmGoToLine* TFindCommands::GoToLineBox() const { return FGoToLine; }

bool TFindCommands::FindText(const std::string& text, int startColumn, int startLine)
{
    FSearchText = text;
    TmwCustomEdit& editor = *FHost.editor;
    const auto found = FindTextInLines(TEditorLines(editor), text, startColumn, startLine);
    if (!found) return false;
    const int line = found->line + 1;
    editor.SetBlockBegin(found->column, line);
    editor.SetBlockEnd(found->column + found->length, line);
    // The caret goes behind the last matched character, the selection staying.
    const auto [endColumn, endLine] = editor.BlockEnd();
    editor.SetCaretX(endColumn);
    editor.SetCaretY(endLine);
    editor.EnsureCursorPosVisible();
    return true;
}

void TFindCommands::FindNext()
{
    if (FSearchText.empty()) {
        FHost.quickFind->trigger();
        return;
    }
    // From the caret on, on the caret's own line; the page shown stays.
    NoteFound(FindText(FSearchText, FHost.editor->CaretX(), FHost.editor->CaretY() - 1));
}

bool TFindCommands::FindTextBack(const std::string& text, int startColumn, int startLine)
{
    FSearchText = text;
    TmwCustomEdit& editor = *FHost.editor;
    const auto found = FindTextBackInLines(TEditorLines(editor), text, startColumn, startLine);
    if (!found) return false;
    // Mirrored: the caret before the first matched character, the selection reaching back
    // to the end, so the next search back steps on to an earlier line.
    const int line = found->line + 1;
    editor.SetBlockBegin(found->column + found->length, line);
    editor.SetBlockEnd(found->column, line);
    editor.EnsureCursorPosVisible();
    return true;
}

void TFindCommands::FindBack()
{
    if (FSearchText.empty()) {
        FHost.quickFind->trigger();
        return;
    }
    NoteFound(FindTextBack(FSearchText, FHost.editor->CaretX(), FHost.editor->CaretY() - 1));
}

void TFindCommands::NoteFound(bool found)
{
    if (!found) FNote->Show(QStringLiteral("Not found"));
}

void TFindCommands::ShowAtBottomRight(QWidget* popup)
{
    // Outer bounds in screen coordinates, at the window's bottom right and inside the
    // available part of the window's screen.
    const auto place = [&] {
        const QRect main = FHost.window->frameGeometry();
        const QRect area = FHost.window->screen()->availableGeometry();
        const QSize size = popup->frameGeometry().size();
        const TPopupRect placed = PlacePopup({main.left(), main.top(), main.left() + main.width(), main.top() + main.height()},
                                             FHost.statusBar->height(), size.width(), size.height(),
                                             {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
        popup->move(placed.left, placed.top);
    };
    place();
    popup->show();
    place(); // a window shown for the first time knows its frame only now
    popup->activateWindow();
}

void TFindCommands::QuickFind()
{
    FHost.showCodePage();
    FHost.editor->setFocus();
    if (!FQuickSearch) {
        FOwnQuickSearch = std::make_unique<TfmQuickSearch>();
        SetQuickSearch(FOwnQuickSearch.get());
    }
    ShowAtBottomRight(FQuickSearch);
}

void TFindCommands::ShowGoToLine()
{
    FHost.showCodePage();
    FHost.editor->setFocus();
    if (!FGoToLine) {
        FGoToLine = new TfmGoToLine(FHost.window);
        FGoToLine->OnEnter = [this](const std::string& text) {
            const bool moved = GoToLine(text);
            if (!moved) FNote->Show(QStringLiteral("Line ") + FromBytes(text) + QStringLiteral(" is not in the script"));
            return moved;
        };
        FGoToLine->OnLeave = [this] { FHost.window->activateWindow(); };
    }
    ShowAtBottomRight(FGoToLine);
}

bool TFindCommands::GoToLine(const std::string& text)
{
    const auto line = ParseLineNumber(text, FHost.editor->LineCount());
    if (!line) return false;
    FHost.editor->SetCaretXY(1, *line);
    FHost.editor->EnsureCursorPosVisible();
    return true;
}

void TFindCommands::ShowSourcePosition(int line, int column)
{
    FHost.showCodePage();
    FHost.editor->SetCaretXY(column > 0 ? column : 1, line); // lines and columns past the end stop at it
    FHost.editor->EnsureCursorPosVisible();
    FHost.editor->setFocus();
}
