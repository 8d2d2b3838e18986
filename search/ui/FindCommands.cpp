// FindText, Find next, Find back, Quick find and Go to line of the main window: the search
// over the editor's lines, the selection of what was found, and the popups' placement.
#include "app/ui/MainFU.h"
#include "util/ui/Application.h"

#include "util/ui/mwCustomEdit.h"
#include "search/TextSearch.h"
#include "search/LineNumber.h"
#include "search/ui/fmGoToLineU.h"
#include "search/ui/fmQuickSearchU.h"

#include <QAction>
#include <QStatusBar>
#include <QTabWidget>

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

} // namespace

void TfmQuillrunMain::InitSearchCommands()
{
    ConnectGuarded(QuickFind, this, Dialogs(), [this] { QuickFindExecute(); });
    ConnectGuarded(FindNext, this, Dialogs(), [this] { FindNextExecute(); });
    // Two commands beyond the action list, reached by their keys only.
    const auto command = [this](const char* name, const char* caption, QKeySequence key, void (TfmQuillrunMain::*execute)()) {
        auto* action = new QAction(QString::fromLatin1(caption), this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, execute] { Guarded([this, execute] { (this->*execute)(); }); });
        return action;
    };
    acFindBack = command("acFindBack", "Find back", QKeySequence(Qt::SHIFT | Qt::Key_F3), &TfmQuillrunMain::acFindBackExecute);
    acGoToLine = command("acGoToLine", "Go to line", QKeySequence(Qt::CTRL | Qt::Key_G), &TfmQuillrunMain::acGoToLineExecute);
}

void TfmQuillrunMain::SetQuickSearch(TfmQuickSearch* quickSearch)
{
    FQuickSearch = quickSearch;
    if (FQuickSearch) FQuickSearch->SetMainWindow(this);
}

bool TfmQuillrunMain::FindText(const std::string& text, int startColumn, int startLine)
{
    FSearchText = text;
    const auto found = FindTextInLines(TEditorLines(*edCode), text, startColumn, startLine);
    if (!found) return false;
    const int line = found->line + 1;
    edCode->SetBlockBegin(found->column, line);
    edCode->SetBlockEnd(found->column + found->length, line);
    // The caret goes behind the last matched character, the selection staying.
    const auto [endColumn, endLine] = edCode->BlockEnd();
    edCode->SetCaretX(endColumn);
    edCode->SetCaretY(endLine);
    edCode->EnsureCursorPosVisible();
    return true;
}

void TfmQuillrunMain::FindNextExecute()
{
    if (FSearchText.empty()) {
        QuickFind->trigger();
        return;
    }
    // From the caret on, on the caret's own line; the page shown stays.
    FindText(FSearchText, edCode->CaretX(), edCode->CaretY() - 1);
}

bool TfmQuillrunMain::FindTextBack(const std::string& text, int startColumn, int startLine)
{
    FSearchText = text;
    const auto found = FindTextBackInLines(TEditorLines(*edCode), text, startColumn, startLine);
    if (!found) return false;
    // Mirrored: the caret before the first matched character, the selection reaching back
    // to the end, so the next search back steps on to an earlier line.
    const int line = found->line + 1;
    edCode->SetBlockBegin(found->column + found->length, line);
    edCode->SetBlockEnd(found->column, line);
    edCode->EnsureCursorPosVisible();
    return true;
}

void TfmQuillrunMain::acFindBackExecute()
{
    if (FSearchText.empty()) {
        QuickFind->trigger();
        return;
    }
    FindTextBack(FSearchText, edCode->CaretX(), edCode->CaretY() - 1);
}

void TfmQuillrunMain::ShowAtBottomRight(QWidget* popup)
{
    // Outer bounds in screen coordinates: the popup's right edge on the window's right
    // edge, its top one status-bar height above the window's bottom edge.
    const auto place = [&] {
        const QRect main = frameGeometry();
        const int top = main.top() + main.height() - sbMain->height();
        const int left = main.left() + main.width() - popup->frameGeometry().width();
        popup->move(left, top);
    };
    place();
    popup->show();
    place(); // a window shown for the first time knows its frame only now
    popup->activateWindow();
}

void TfmQuillrunMain::QuickFindExecute()
{
    Pages->setCurrentWidget(tsCode);
    edCode->setFocus();
    if (!FQuickSearch) {
        FOwnQuickSearch = std::make_unique<TfmQuickSearch>();
        SetQuickSearch(FOwnQuickSearch.get());
    }
    ShowAtBottomRight(FQuickSearch);
}

void TfmQuillrunMain::acGoToLineExecute()
{
    Pages->setCurrentWidget(tsCode);
    edCode->setFocus();
    if (!FGoToLine) {
        FGoToLine = new TfmGoToLine(this);
        FGoToLine->SetMainWindow(this);
    }
    ShowAtBottomRight(FGoToLine);
}

bool TfmQuillrunMain::GoToLine(const std::string& text)
{
    const auto line = ParseLineNumber(text, edCode->LineCount());
    if (!line) return false;
    edCode->SetCaretXY(1, *line);
    edCode->EnsureCursorPosVisible();
    return true;
}
