// FindText, Find next and Quick find of the main window: the search over the editor's lines,
// the selection of what was found, and the quick search popup's placement.
#include "app/ui/MainFU.h"

#include "app/ui/mwCustomEdit.h"
#include "search/TextSearch.h"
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
    connect(QuickFind, &QAction::triggered, this, [this] { Guarded([this] { QuickFindExecute(); }); });
    connect(FindNext, &QAction::triggered, this, [this] { Guarded([this] { FindNextExecute(); }); });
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

void TfmQuillrunMain::QuickFindExecute()
{
    Pages->setCurrentWidget(tsCode);
    edCode->setFocus();
    if (!FQuickSearch) return;
    // Outer bounds in screen coordinates: the popup's right edge on the window's right
    // edge, its top one status-bar height above the window's bottom edge.
    const QRect main = frameGeometry();
    const int top = main.top() + main.height() - sbMain->height();
    const int left = main.left() + main.width() - FQuickSearch->frameGeometry().width();
    FQuickSearch->move(left, top);
    FQuickSearch->show();
    FQuickSearch->activateWindow();
}
