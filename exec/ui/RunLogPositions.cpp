// The run log's position lines (drawn underlined; a double-click or Enter on one leads to the
// script of the run that printed it, or says which file it names), the extra items of its
// context menu, and clearing it.
#include "exec/ui/RunLog.h"

#include <QAccessible>

#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// The line cache is dropped beyond this many entries, so that scrolling through millions of
// lines keeps it small.
constexpr std::size_t kMostCachedLines = 1 << 16;

} // namespace

void TRunLog::AddRun(std::string_view copyPath)
{
    FLastRunLine = FText.LineCount() - 1;
    FRuns.Add(FLastRunLine, copyPath, OpenDocument());
    FJumpLine.reset(); // the next F4 starts at this run's lines
}

TOpenDocument TRunLog::OpenDocument() const { return {DocumentName ? DocumentName() : std::string(), FDocumentNumber}; }

std::optional<TSourcePosition> TRunLog::PositionOfLine(std::size_t line) const { return PositionIn(line, OpenDocument()); }

std::optional<TSourcePosition> TRunLog::PositionIn(std::size_t line, const TOpenDocument& open) const
{
    // Only a run's lines: the names are those of the run that printed the line.
    const TRunSource* run = FRuns.RunOfLine(line);
    if (!run || line >= FText.LineCount()) return std::nullopt;
    const std::size_t start = FText.LineStart(line);
    const std::size_t end = std::min(FText.LineEnd(line), start + kPositionLineBytes);
    return FindSourcePosition(FText.Text(start, end), PositionNamesOf(*run, open));
}

bool TRunLog::IsUnderlined(std::size_t line) const
{
    // Only finished lines: the last line may still grow, possibly to megabytes, and is looked
    // at once it has its line break.
    if (line + 1 >= FText.LineCount()) return false;
    const auto known = FPositionLines.find(line);
    if (known != FPositionLines.end()) return known->second;
    if (FPositionLines.size() >= kMostCachedLines) FPositionLines.clear();
    const bool found = PositionIn(line, FCachedDocument).has_value();
    FPositionLines.emplace(line, found);
    return found;
}

void TRunLog::DrawPositionUnderline(QPainter& painter, std::size_t line, double y, const std::function<double()>& width,
                                    const QColor& colour) const
{
    // Another document opened, or the document saved under a new name: the lines already
    // judged are judged again.
    TOpenDocument open = OpenDocument();
    if (open != FCachedDocument) {
        FCachedDocument = std::move(open);
        FPositionLines.clear();
    }
    if (!IsUnderlined(line)) return;
    const double length = width();
    if (length <= 0) return;
    const double under = y + std::max(1, painter.fontMetrics().underlinePos());
    const double left = Left();
    painter.setPen(QPen(colour, std::max(1, painter.fontMetrics().lineWidth())));
    painter.drawLine(QPointF(left, under), QPointF(left + length, under));
}

bool TRunLog::ChoosePosition(std::size_t line)
{
    if (!OnPositionChosen) return false;
    const TOpenDocument open = OpenDocument();
    const auto position = PositionIn(line, open);
    if (!position) return false;
    // A line of a run of another document never leads into the open one; it says where it
    // leads instead.
    const TRunSource& run = *FRuns.RunOfLine(line);
    if (LeadsInto(run, open)) OnPositionChosen(*position);
    else if (OnNotice) OnNotice(ElsewhereMessage(run, *position));
    return true;
}

bool TRunLog::JumpToPosition(bool forward)
{
    // Only finished lines, as they are underlined: the last one may still grow.
    const std::size_t finished = FText.LineCount() - 1;
    const TOpenDocument open = OpenDocument();
    const auto isPosition = [&](std::size_t line) { return PositionIn(line, open).has_value(); };
    std::optional<std::size_t> found;
    if (!FJumpLine) {
        for (std::size_t line = FLastRunLine; line < finished && !found; ++line)
            if (isPosition(line)) found = line;
    } else if (forward) {
        for (std::size_t line = *FJumpLine + 1; line < finished && !found; ++line)
            if (isPosition(line)) found = line;
    } else {
        for (std::size_t line = std::min(*FJumpLine, finished); line-- > 0 && !found;)
            if (isPosition(line)) found = line;
    }
    if (!found) return false;
    FJumpLine = found;
    const std::size_t start = FText.LineStart(*found);
    SetSelection(start, start);
    FWantCell = -1;
    EnsureVisible(start);
    ChoosePosition(*found);
    return true;
}

void TRunLog::AddMenuActions(QMenu& menu) const
{
    if (FMenuActions.empty()) return;
    menu.addSeparator();
    for (QAction* action : FMenuActions) menu.addAction(action);
}

void TRunLog::Clear()
{
    // Screen readers hear what went; a huge log is not read back for it.
    constexpr std::size_t kMostNoticeBytes = std::size_t {16} << 20;
    if (QAccessible::isActive() && FText.Size() > 0 && FText.Size() <= kMostNoticeBytes) {
        QAccessibleTextRemoveEvent event(this, 0, CharacterText(0, FText.Size()));
        QAccessible::updateAccessibility(&event);
    }
    FText.Clear();
    FCharOffsets.Reset(FUtf8);
    FLongLines.clear();
    FLineStyles.clear();
    FPositionLines.clear();
    FRuns.Clear();
    FJumpLine.reset();
    FLastRunLine = 0;
    FAnchor = FCaret = 0;
    FWantCell = -1;
    FSelecting = false;
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}
