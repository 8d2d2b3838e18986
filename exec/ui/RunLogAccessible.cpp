/*
 * Answers the accessibility framework's questions about the run log from the live widget, keeping
 * no copy of its text, caret or selection. Incoming offsets go through Position to byte positions,
 * the log works on those, and results return through Offset; line queries meet in LineRange.
 * Requests to select or to move the caret act on the log itself, so the user sees them.
 * InstallRunLogAccessibility has to run before a log's interface is first requested, because Qt
 * keeps the interface it first makes for an object.
 */
#include "exec/ui/RunLogAccessible.h"

#include "exec/LogCharOffsets.h"
#include "exec/LogColumns.h"
#include "exec/ui/RunLog.h"

#include <QScrollBar>

#include <algorithm>
#include <climits>

TRunLogAccessible::TRunLogAccessible(TRunLog* log) : QAccessibleWidget(log, QAccessible::EditableText) {}

TRunLog* TRunLogAccessible::Log() const { return static_cast<TRunLog*>(widget()); }

QAccessible::State TRunLogAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

void* TRunLogAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast matters: the text interface is a second base class, so its address inside this
    // object can differ from that of the object, and the caller reads the void pointer as exactly
    // that type.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

std::size_t TRunLogAccessible::Position(int offset) const
{
    // A negative offset is raised to 0 before the cast; -1 would otherwise become a huge unsigned
    // value.
    return Log()->FCharOffsets.PositionOfUnit(static_cast<std::size_t>(std::max(0, offset)));
}

int TRunLogAccessible::Offset(std::size_t position) const
{
    // The interface counts in int, so offsets beyond INT_MAX stop there instead of wrapping to
    // negative numbers.
    return static_cast<int>(std::min<std::size_t>(Log()->FCharOffsets.UnitsBefore(position), INT_MAX));
}

void TRunLogAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    const TRunLog* log = Log();
    // An empty selection reports 0 to 0. The caret may lie before the anchor, so the two are put
    // in order below.
    if (selectionIndex != 0 || log->Anchor() == log->Caret()) return;
    *startOffset = Offset(std::min(log->Anchor(), log->Caret()));
    *endOffset = Offset(std::max(log->Anchor(), log->Caret()));
}

int TRunLogAccessible::selectionCount() const { return Log()->Anchor() != Log()->Caret() ? 1 : 0; }

void TRunLogAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void TRunLogAccessible::removeSelection(int selectionIndex)
{
    // Collapses the selection onto the caret, which therefore stays where it is.
    if (selectionIndex == 0) Log()->SetSelection(Log()->Caret(), Log()->Caret());
}

void TRunLogAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // The start becomes the anchor and the end the caret; a reversed pair is passed on as it is.
    if (selectionIndex == 0) Log()->SetSelection(Position(startOffset), Position(endOffset));
}

int TRunLogAccessible::cursorPosition() const { return Offset(Log()->Caret()); }

void TRunLogAccessible::setCursorPosition(int position)
{
    const std::size_t at = Position(position);
    Log()->SetSelection(at, at);
}

QString TRunLogAccessible::text(int startOffset, int endOffset) const
{
    const std::size_t start = Position(startOffset);
    // A negative end means the end of the log. A range that is empty or reversed gives an empty
    // string.
    const std::size_t end = endOffset < 0 ? Log()->Length() : Position(endOffset);
    return end > start ? Log()->CharacterText(start, end) : QString();
}

void TRunLogAccessible::LineRange(std::size_t line, int* startOffset, int* endOffset) const
{
    const TRunLog* log = Log();
    *startOffset = Offset(log->LineStart(line));
    *endOffset = line + 1 < log->LineCount() ? Offset(log->LineStart(line + 1)) : characterCount();
}

QString TRunLogAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const
{
    if (type != QAccessible::LineBoundary && type != QAccessible::ParagraphBoundary)
        return QAccessibleTextInterface::textAtOffset(offset, type, startOffset, endOffset);
    const int count = characterCount();
    // An offset equal to the count is valid: it is the caret after the last character and belongs
    // to the last line.
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    LineRange(Log()->LineOfPosition(Position(offset)), startOffset, endOffset);
    return text(*startOffset, *endOffset);
}

QString TRunLogAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const
{
    if (type != QAccessible::LineBoundary && type != QAccessible::ParagraphBoundary)
        return QAccessibleTextInterface::textBeforeOffset(offset, type, startOffset, endOffset);
    const std::size_t line = Log()->LineOfPosition(Position(offset));
    // The first line has nothing before it; this test also keeps line - 1 from wrapping below
    // zero.
    if (offset <= 0 || offset > characterCount() || line == 0) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    LineRange(line - 1, startOffset, endOffset);
    return text(*startOffset, *endOffset);
}

QString TRunLogAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset, int* endOffset) const
{
    if (type != QAccessible::LineBoundary && type != QAccessible::ParagraphBoundary)
        return QAccessibleTextInterface::textAfterOffset(offset, type, startOffset, endOffset);
    const std::size_t line = Log()->LineOfPosition(Position(offset));
    if (offset < 0 || offset > characterCount() || line + 1 >= Log()->LineCount()) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    LineRange(line + 1, startOffset, endOffset);
    return text(*startOffset, *endOffset);
}

int TRunLogAccessible::characterCount() const
{
    return static_cast<int>(std::min<std::size_t>(Log()->FCharOffsets.UnitCount(), INT_MAX));
}

QRect TRunLogAccessible::characterRect(int offset) const
{
    // The box is in viewport coordinates, while the accessibility interface expects screen
    // coordinates.
    const QRect local = Log()->CharacterBox(Position(offset));
    QWidget* viewport = Log()->viewport();
    return QRect(viewport->mapToGlobal(local.topLeft()), local.size());
}

int TRunLogAccessible::offsetAtPoint(const QPoint& point) const
{
    QWidget* viewport = Log()->viewport();
    const QPoint local = viewport->mapFromGlobal(point);
    if (!viewport->rect().contains(local)) return -1;
    return Offset(Log()->PositionAt(local));
}

void TRunLogAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The end goes first so that the start, handled last, is the one left in view when both do not
    // fit.
    Log()->EnsureVisible(Position(endIndex));
    Log()->EnsureVisible(Position(startIndex));
}

QString TRunLogAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // A line is one run of attributes: status and error lines are bold, output regular.
    const std::size_t position = Position(offset);
    LineRange(Log()->LineOfPosition(position), startOffset, endOffset);
    return Log()->StyleAt(position) == TRunLog::StyleOutput ? QStringLiteral("font-weight:normal;")
                                                           : QStringLiteral("font-weight:bold;");
}

namespace {

QAccessibleInterface* RunLogFactory(const QString& className, QObject* object)
{
    // The class name and the widget test justify the static_cast. Returning null lets Qt go on
    // looking for another factory.
    if (className == QLatin1String("TRunLog") && object && object->isWidgetType())
        return new TRunLogAccessible(static_cast<TRunLog*>(object));
    return nullptr;
}

} // namespace

void InstallRunLogAccessibility()
{
    // The initializer of a local static runs once, so later calls install nothing.
    static const bool installed = [] {
        QAccessible::installFactory(RunLogFactory);
        return true;
    }();
    (void)installed;
}
