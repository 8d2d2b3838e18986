// The run log's position lines (drawn underlined; a double-click or Enter on one leads to the
// script), the extra items of its context menu, and clearing it.
#include "exec/ui/RunLog.h"

#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// The line cache is dropped beyond this many entries, so that scrolling through millions of
// lines keeps it small.
constexpr std::size_t kMostCachedLines = 1 << 16;

} // namespace

void TRunLog::AddRunCopy(std::string_view fileName)
{
    const std::string name(FileNamePart(fileName));
    if (!name.empty() && std::find(FRunCopies.begin(), FRunCopies.end(), name) == FRunCopies.end())
        FRunCopies.push_back(name);
}

std::vector<std::string> TRunLog::PositionNames() const
{
    std::vector<std::string> names = FRunCopies;
    if (DocumentName) names.emplace_back(FileNamePart(DocumentName()));
    return names;
}

std::optional<TSourcePosition> TRunLog::PositionOfLine(std::size_t line) const
{
    if (line >= FText.LineCount()) return std::nullopt;
    const std::size_t start = FText.LineStart(line);
    const std::size_t end = std::min(FText.LineEnd(line), start + kPositionLineBytes);
    return FindSourcePosition(FText.Text(start, end), PositionNames());
}

bool TRunLog::IsUnderlined(std::size_t line) const
{
    // Only finished lines: the last line may still grow, possibly to megabytes, and is looked
    // at once it has its line break.
    if (line + 1 >= FText.LineCount()) return false;
    const auto known = FPositionLines.find(line);
    if (known != FPositionLines.end()) return known->second;
    if (FPositionLines.size() >= kMostCachedLines) FPositionLines.clear();
    const bool found = PositionOfLine(line).has_value();
    FPositionLines.emplace(line, found);
    return found;
}

void TRunLog::DrawPositionUnderline(QPainter& painter, std::size_t line, double y, const std::function<double()>& width,
                                    const QColor& colour) const
{
    // The names can change (a run's copy added, the document saved under a new name): the
    // lines already judged are judged again.
    std::vector<std::string> names = PositionNames();
    if (names != FCachedNames) {
        FCachedNames = std::move(names);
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
    const auto position = PositionOfLine(line);
    if (!position) return false;
    OnPositionChosen(*position);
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
    FText.Clear();
    FLongLines.clear();
    FLineStyles.clear();
    FPositionLines.clear();
    FRunCopies.clear();
    FAnchor = FCaret = 0;
    FWantCell = -1;
    FSelecting = false;
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}
