#include "exec/ui/RunLog.h"

#include "exec/ui/RunLogAccessible.h"
#include "util/Errors.h"
#include "util/ui/ReadableColours.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace {

constexpr std::size_t kLongLineBytes = TLineCells::kCheckpointBytes;
constexpr int kLeftPadding = 2;

// What a character is drawn as: control characters as their pictures, a byte that is no
// character of the code page as the replacement character.
QString Glyph(std::string_view character, bool utf8)
{
    const auto c = static_cast<unsigned char>(character[0]);
    if (c < 0x20) return QChar(0x2400 + c);
    if (c == 0x7F) return QChar(0x2421);
    if (c < 0x80) return QChar(c);
    if (!utf8) return QString::fromLocal8Bit(character.data(), 1);
    if (character.size() == 1) return QChar(0xFFFD);
    return QString::fromUtf8(character.data(), static_cast<qsizetype>(character.size()));
}

QColor StyleColour(int style, const QPalette& palette)
{
    switch (style) {
    // Green and red, drawn lighter on a dark palette so that they stay readable.
    case TRunLog::StyleStatus: return ReadableFixedColour(QColor(0, 128, 0), palette.color(QPalette::Base), palette);
    case TRunLog::StyleError: return ReadableFixedColour(QColor(255, 0, 0), palette.color(QPalette::Base), palette);
    default: return palette.color(QPalette::Text);
    }
}

bool IsPlain(char c) { return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F; }
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }
// "@" for NUL, "A" for 1, ... "_" for 31, "?" for DEL.
char CaretLetter(char c) { return static_cast<char>(static_cast<unsigned char>(c) ^ 0x40); }

} // namespace

TRunLog::TRunLog(QWidget* parent) : QAbstractScrollArea(parent)
{
#ifdef _WIN32
    FUtf8 = false;
#endif
    FShortLine = TLineCells(FUtf8);
    FCharOffsets.Reset(FUtf8);
    InstallRunLogAccessibility();
    setAccessibleName(QStringLiteral("Run log"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);

    FFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (FFont.pointSize() <= 0) FFont.setPointSize(9);
    FBold = FFont;
    FBold.setBold(true);
    UpdateScrollBars();
    // Old blocks are written to the scratch file on a thread of their own; what it finished
    // is taken here in the event loop, one call for any number of writes.
    FText.SetSpillListener([this] {
        if (!FSpillsDue.exchange(true))
            QMetaObject::invokeMethod(this, [this] { SpillsFinished(); }, Qt::QueuedConnection);
    });
}

void TRunLog::SpillsFinished()
{
    FSpillsDue = false;
    FText.TakeSpills();
    NoteSpillBlocked();
    if (!FText.SpillBlocked() && OnRoom) OnRoom();
}

void TRunLog::NoteSpillBlocked()
{
    if (!FText.SpillBlocked() || FSpillBlockedNoted) return;
    FSpillBlockedNoted = true;
    AddStatusLine(LogSpillBlockedMessage(FText.SpillError()), StyleError);
}

void TRunLog::Measure() const
{
    if (FMeasured) return;
    FMeasured = true;
    const QFontMetricsF metrics(FFont, viewport());
    FCellWidth = std::max(1.0, metrics.horizontalAdvance(QLatin1Char('0')));
    FLineHeight = std::max(1, static_cast<int>(std::ceil(metrics.height())));
}

double TRunLog::CellWidth() const
{
    Measure();
    return FCellWidth;
}

int TRunLog::LineHeight() const
{
    Measure();
    return FLineHeight;
}

void TRunLog::FitBoldLines()
{
    // The bold face is measured when its first line comes, not at start-up: loading it costs
    // as much as the regular one. Lines grow only if it is the taller.
    if (FBoldMeasured) return;
    FBoldMeasured = true;
    FLineHeight = std::max(LineHeight(), static_cast<int>(std::ceil(QFontMetricsF(FBold, viewport()).height())));
}

// --- Writing ---

void TRunLog::AppendRaw(std::string_view text, TLineStyle style)
{
    if (text.empty()) return;
    const std::size_t firstLine = FText.LineCount() - 1;
    const std::size_t oldSize = FText.Size();
    FText.Append(text);
    NotifyInserted(oldSize, text);
    // After a Clear the text starts afresh, and so do its failures.
    if (FText.ReadError().empty()) FReadErrorNoted = false;
    if (!FText.SpillBlocked()) FSpillBlockedNoted = false;
    if (style != StyleOutput) {
        FitBoldLines();
        const std::size_t lastLine = FText.LineOf(FText.Size() - 1);
        for (std::size_t line = firstLine; line <= lastLine; ++line) FLineStyles[line] = style;
    }
    UpdateScrollBars();
    NoteSpillBlocked();
    // Output comes in many appends a second: meanwhile the view is repainted once per
    // kRepaintMs, not at every append.
    if (!FRepaintDue) {
        FRepaintDue = true;
        QTimer::singleShot(kRepaintMs, this, [this] {
            FRepaintDue = false;
            viewport()->update();
        });
    }
}

void TRunLog::AddStatusLine(std::string_view text, TLineStyle style)
{
    // A new line at the end: the empty last line is used; otherwise a break comes first.
    if (!FText.Empty()) {
        const char last = FText.At(FText.Size() - 1);
        if (last != '\n' && last != '\r') AppendRaw("\n", StyleOutput);
    }
    AppendRaw(text, style);
    AppendRaw("\n", StyleOutput); // the empty line on which output begins
}

bool TRunLog::AppendOutput(std::string_view chunk)
{
    // Every byte is kept: a NUL is drawn as its picture in a cell of its own.
    if (chunk.empty()) return false;
    AppendRaw(chunk, StyleOutput);
    return true;
}

void TRunLog::ScrollToEnd()
{
    SetSelection(FText.Size(), FText.Size());
    EnsureVisible(FText.Size());
}

int TRunLog::StyleAt(std::size_t position) const
{
    const std::size_t line = FText.LineOf(position);
    const auto kind = FLineStyles.find(line);
    // A line break belongs to no status or error line.
    if (kind == FLineStyles.end() || position >= FText.LineEnd(line)) return StyleOutput;
    return kind->second;
}

// --- Selection ---

void TRunLog::SetSelection(std::size_t anchor, std::size_t caret)
{
    FAnchor = std::min(anchor, FText.Size());
    FCaret = std::min(caret, FText.Size());
    viewport()->update();
    NotifySelection();
}

// --- Screen readers ---

QString TRunLog::CharacterText(std::size_t start, std::size_t end) const
{
    const std::string bytes = FText.Text(start, end);
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const std::size_t length = std::max<std::size_t>(1, CharBytes(rest, FUtf8));
        const auto c = static_cast<unsigned char>(rest[0]);
        if (c < 0x80) text += QChar(c);
        else if (length == 1) text += FUtf8 ? QString(QChar(0xFFFD)) : QString::fromLocal8Bit(rest.data(), 1);
        else text += QString::fromUtf8(rest.data(), static_cast<qsizetype>(length));
        rest.remove_prefix(length);
    }
    return text;
}

QRect TRunLog::CharacterBox(std::size_t position) const
{
    const auto line = static_cast<long>(FText.LineOf(position));
    const double x = Left() + static_cast<double>(CellOfPosition(position)) * CellWidth();
    const auto y = static_cast<int>((line - FirstVisibleLine()) * LineHeight());
    return QRect(static_cast<int>(x), y, std::max(1, static_cast<int>(CellWidth())), LineHeight());
}

void TRunLog::NotifyInserted(std::size_t oldSize, std::string_view text)
{
    if (!QAccessible::isActive()) return;
    const auto at = static_cast<int>(std::min<std::size_t>(FCharOffsets.UnitsBefore(oldSize), INT_MAX));
    QAccessibleTextInsertEvent event(this, at, CharacterText(oldSize, oldSize + text.size()));
    QAccessible::updateAccessibility(&event);
}

void TRunLog::NotifySelection()
{
    if (!QAccessible::isActive()) return;
    const auto offset = [this](std::size_t p) {
        return static_cast<int>(std::min<std::size_t>(FCharOffsets.UnitsBefore(p), INT_MAX));
    };
    QAccessibleTextCursorEvent cursor(this, offset(FCaret));
    QAccessible::updateAccessibility(&cursor);
    QAccessibleTextSelectionEvent selection(this, offset(std::min(FAnchor, FCaret)), offset(std::max(FAnchor, FCaret)));
    QAccessible::updateAccessibility(&selection);
}

QString TRunLog::SelectedText() const
{
    // Nothing rather than blanks where the scratch file failed.
    std::string bytes;
    try {
        bytes = FText.ExactText(std::min(FAnchor, FCaret), std::max(FAnchor, FCaret));
    } catch (const EQuillrunError&) {
        NoteReadError();
        return QString();
    }
    const auto size = static_cast<qsizetype>(bytes.size());
    return FUtf8 ? QString::fromUtf8(bytes.data(), size) : QString::fromLocal8Bit(bytes.data(), size);
}

bool TRunLog::EachPiece(const std::function<bool(std::string_view)>& put) const
{
    try {
        return FText.EachPiece(0, FText.Size(), put);
    } catch (const EQuillrunError&) {
        NoteReadError();
        throw;
    }
}

void TRunLog::NoteReadError() const
{
    if (FText.ReadError().empty() || FReadErrorNoted) return;
    FReadErrorNoted = true;
    auto* self = const_cast<TRunLog*>(this);
    QTimer::singleShot(0, self, [self] {
        if (!self->FText.ReadError().empty()) self->AddStatusLine(UnreadableLogMessage(self->FText.ReadError()), StyleError);
    });
}

void TRunLog::Copy()
{
    const std::size_t bytes = std::max(FAnchor, FCaret) - std::min(FAnchor, FCaret);
    if (bytes == 0) return;
    if (bytes > kMostCopyBytes) {
        // The clipboard is left as it was. The notice goes outside the log, which holds only
        // the runs: a line the script is still writing stays whole.
        const auto megabytes = [](std::size_t n) { return std::to_string((n + (1u << 20) - 1) >> 20); };
        if (OnNotice)
            OnNotice("The selection of " + megabytes(bytes) + " MB is too large to copy. At most "
                     + megabytes(kMostCopyBytes) + " MB go to the clipboard.");
        return;
    }
    try {
        const std::string bytes = FText.ExactText(std::min(FAnchor, FCaret), std::max(FAnchor, FCaret));
        const auto size = static_cast<qsizetype>(bytes.size());
        QApplication::clipboard()->setText(FUtf8 ? QString::fromUtf8(bytes.data(), size)
                                                 : QString::fromLocal8Bit(bytes.data(), size));
    } catch (const EQuillrunError&) {
        // The clipboard keeps what it had; the red line says why.
        NoteReadError();
    }
}

// --- Geometry ---

TLineBytes TRunLog::LineBytes(std::size_t line) const
{
    return TLineBytes(FText, FText.LineStart(line), FText.LineEnd(line));
}

const TLineCells& TRunLog::CellsOf(std::size_t line, std::size_t throughCell) const
{
    const TLineBytes bytes = LineBytes(line);
    if (bytes.size() <= kLongLineBytes) {
        FShortLine = TLineCells(FUtf8);
        FShortLine.Extend(bytes);
        return FShortLine;
    }
    auto [entry, added] = FLongLines.try_emplace(line, FUtf8);
    entry->second.Extend(bytes, throughCell); // scans only what is new, and only as far as asked
    return entry->second;
}

long TRunLog::FirstVisibleLine() const { return verticalScrollBar()->value(); }

int TRunLog::LinesOnScreen() const { return std::max(1, viewport()->height() / LineHeight()); }

// The horizontal scroll bar counts cells, not pixels: in pixels its range would end at about
// 125 million characters of one line.
double TRunLog::Left() const { return kLeftPadding - static_cast<double>(horizontalScrollBar()->value()) * CellWidth(); }

std::size_t TRunLog::PositionInLine(std::size_t line, std::size_t cell) const
{
    return FText.LineStart(line) + CellsOf(line).AtCell(LineBytes(line), cell).byte;
}

std::size_t TRunLog::PositionAt(QPointF point) const
{
    const long row = FirstVisibleLine() + static_cast<long>(std::floor(point.y() / LineHeight()));
    const auto line = static_cast<std::size_t>(std::clamp<long>(row, 0, static_cast<long>(FText.LineCount()) - 1));
    const double x = point.x() - Left();
    return PositionInLine(line, static_cast<std::size_t>(std::max(0.0, std::floor(x / CellWidth() + 0.5))));
}

std::size_t TRunLog::CellOfPosition(std::size_t position) const
{
    const std::size_t line = FText.LineOf(position);
    return CellsOf(line).CellOf(LineBytes(line), position - FText.LineStart(line));
}

void TRunLog::UpdateScrollBars()
{
    if (FText.Size() == 0) { // nothing to scroll, and no need to measure the font for it
        verticalScrollBar()->setRange(0, 0);
        horizontalScrollBar()->setRange(0, 0);
        return;
    }
    const int onScreen = LinesOnScreen();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, static_cast<int>(std::min<std::size_t>(std::max<std::size_t>(FText.LineCount(), onScreen) - onScreen, INT_MAX)));
    vertical->setPageStep(onScreen);
    vertical->setSingleStep(1);
    // Cells: the widest line, a cell for the caret after it and one to spare.
    const std::size_t cells = FText.WidestCells() + 2;
    const auto cellsOnScreen = static_cast<std::size_t>(std::max(1.0, std::floor((viewport()->width() - kLeftPadding) / CellWidth())));
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, static_cast<int>(std::min<std::size_t>(cells > cellsOnScreen ? cells - cellsOnScreen : 0, INT_MAX)));
    horizontal->setPageStep(static_cast<int>(std::min<std::size_t>(cellsOnScreen, INT_MAX)));
    horizontal->setSingleStep(1);
}

void TRunLog::EnsureVisible(std::size_t position)
{
    const auto line = static_cast<long>(FText.LineOf(position));
    const long first = FirstVisibleLine();
    const int onScreen = LinesOnScreen();
    if (line < first) verticalScrollBar()->setValue(static_cast<int>(line));
    else if (line >= first + onScreen) verticalScrollBar()->setValue(static_cast<int>(std::min<long>(line - onScreen + 1, INT_MAX)));

    // In cells, as the horizontal scroll bar counts.
    const std::size_t x = CellOfPosition(position);
    const auto offset = static_cast<std::size_t>(horizontalScrollBar()->value());
    const auto width = static_cast<std::size_t>(std::max(1.0, std::floor(viewport()->width() / CellWidth()) - 2));
    if (x < offset || x > offset + width) {
        const std::size_t wanted = x < width ? 0 : x - width * 2 / 3;
        horizontalScrollBar()->setValue(static_cast<int>(std::min<std::size_t>(wanted, INT_MAX)));
    }
    viewport()->update();
}

void TRunLog::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollBars();
}

void TRunLog::scrollContentsBy(int, int) { viewport()->update(); }

// --- Drawing ---

void TRunLog::paintEvent(QPaintEvent* e)
{
    QPainter painter(viewport());
    const QRect area = e->rect();
    painter.fillRect(area, palette().color(QPalette::Base));
    if (FText.Size() == 0 && !hasFocus()) return; // nothing to draw, not even the caret

    const int lineHeight = LineHeight();
    const auto lines = static_cast<long>(FText.LineCount());
    const long first = FirstVisibleLine();
    const double left = Left();
    const std::size_t selStart = std::min(FAnchor, FCaret);
    const std::size_t selEnd = std::max(FAnchor, FCaret);
    const QColor selectedBack = palette().color(QPalette::Highlight);
    const QColor selectedText = palette().color(QPalette::HighlightedText);
    const QFontMetricsF metrics(FFont, viewport());
    const double baseline = (lineHeight - metrics.height()) / 2 + metrics.ascent();

    const auto firstCell = static_cast<std::size_t>(std::max(0.0, std::floor((area.left() - left) / CellWidth())));
    const auto lastCell = static_cast<std::size_t>(std::max(0.0, std::ceil((area.right() + 1 - left) / CellWidth())));
    const long top = first + area.top() / lineHeight;
    const long bottom = std::min(lines - 1, first + area.bottom() / lineHeight);
    for (long row = top; row <= bottom; ++row) {
        const auto line = static_cast<std::size_t>(row);
        const double y = static_cast<double>((row - first) * lineHeight);
        const std::size_t start = FText.LineStart(line);
        const std::size_t end = FText.LineEnd(line);
        const TLineBytes bytes = LineBytes(line);
        const auto kind = FLineStyles.find(line);
        const int style = kind == FLineStyles.end() ? StyleOutput : kind->second;
        const QColor colour = StyleColour(style, palette());
        painter.setFont(FontOfStyle(style));
        // Only as far as the area's last cell: a long line growing at its end while its start
        // is in view is not scanned to its end at every repaint.
        const TLineCells& cells = CellsOf(line, lastCell);
        TLineCells::TPlace at = cells.AtCell(bytes, firstCell);

        // Runs of characters alike (selected or not) are drawn together; other than plain
        // ASCII each character is placed in its own cell, so that the grid holds.
        QString run;
        std::size_t runCell = at.cell;
        bool runSelected = false;
        const auto flush = [&](std::size_t endCell) {
            if (run.isEmpty()) return;
            const QRectF box(left + static_cast<double>(runCell) * CellWidth(), y,
                             static_cast<double>(endCell - runCell) * CellWidth(), lineHeight);
            if (runSelected) painter.fillRect(box, selectedBack);
            painter.setPen(runSelected ? selectedText : colour);
            painter.drawText(QPointF(box.left(), y + baseline), run);
            run.clear();
        };
        while (at.byte < bytes.size() && at.cell <= lastCell) {
            const std::string_view character = bytes.CharAt(at.byte, FUtf8);
            const std::size_t next = CellAfter(character, at.cell);
            const std::size_t position = start + at.byte;
            const bool selected = position >= selStart && position < selEnd;
            const bool plain = IsPlain(character[0]);
            if (!plain || selected != runSelected) {
                flush(at.cell);
                runCell = at.cell;
                runSelected = selected;
            }
            if (character[0] == '\t') {
                // A tab only moves on; selected, its cells are filled.
                if (selected) painter.fillRect(QRectF(left + static_cast<double>(at.cell) * CellWidth(), y,
                                                      static_cast<double>(next - at.cell) * CellWidth(), lineHeight), selectedBack);
                runCell = next;
            } else if (IsControl(character[0]) && !painter.fontMetrics().inFontUcs4(Glyph(character, FUtf8).at(0).unicode())) {
                // Without a picture in the font a control character (a NUL, say) would be an
                // empty box or nothing: it shows as its caret-notation letter, inverted.
                const QRectF box(left + static_cast<double>(at.cell) * CellWidth(), y, CellWidth(), lineHeight);
                painter.fillRect(box, runSelected ? selectedText : colour);
                painter.setPen(runSelected ? selectedBack : palette().color(QPalette::Base));
                painter.drawText(QPointF(box.left(), y + baseline), QString(QChar(CaretLetter(character[0]))));
                runCell = next;
            } else {
                run += plain ? QString(QChar(character[0])) : Glyph(character, FUtf8);
                if (!plain) {
                    flush(next);
                    runCell = next;
                }
            }
            at = {at.byte + character.size(), next};
        }
        flush(at.cell);
        // The whole line's width, only where it is needed.
        const auto width = [&] { return static_cast<double>(CellsOf(line).Cells()) * CellWidth(); };
        DrawPositionUnderline(painter, line, y + baseline, width, colour);
        // The line break inside a selection shows as one selected cell.
        if (selStart <= end && selEnd > end && row + 1 < lines)
            painter.fillRect(QRectF(left + width(), y, CellWidth(), lineHeight), selectedBack);
        // A caret past the area's last cell is not drawn; one before it is placed from the
        // cells scanned so far, so a caret on a growing long line does not scan it whole.
        if (hasFocus() && FCaret >= start && FCaret <= end && FCaret - start <= at.byte) {
            const double x = left + static_cast<double>(cells.CellOf(bytes, FCaret - start)) * CellWidth();
            painter.fillRect(QRectF(x, y, 1, lineHeight), StyleColour(StyleOutput, palette()));
        }
    }
    NoteReadError();
}

// --- Keys and mouse ---

void TRunLog::keyPressEvent(QKeyEvent* e)
{
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const std::size_t length = FText.Size();
    const std::size_t line = FText.LineOf(FCaret);
    const auto toLine = [&](long target) {
        const auto to = static_cast<std::size_t>(std::clamp<long>(target, 0, static_cast<long>(FText.LineCount()) - 1));
        if (FWantCell < 0) FWantCell = static_cast<long>(CellOfPosition(FCaret));
        return PositionInLine(to, static_cast<std::size_t>(FWantCell));
    };
    std::optional<std::size_t> to;
    bool vertical = false;
    switch (e->key()) {
    case Qt::Key_Left: to = ctrl ? FText.WordLeft(FCaret) : FText.PositionBefore(FCaret, FUtf8); break;
    case Qt::Key_Right: to = ctrl ? FText.WordRight(FCaret) : FText.PositionAfter(FCaret, FUtf8); break;
    case Qt::Key_Up: to = toLine(static_cast<long>(line) - 1); vertical = true; break;
    case Qt::Key_Down: to = toLine(static_cast<long>(line) + 1); vertical = true; break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const long page = (e->key() == Qt::Key_PageUp ? -1 : 1) * LinesOnScreen();
        to = toLine(static_cast<long>(line) + page);
        vertical = true;
        verticalScrollBar()->setValue(static_cast<int>(std::max(0L, FirstVisibleLine() + page)));
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ChoosePosition(line)) return;
        break;
    case Qt::Key_Home: to = ctrl ? 0 : FText.LineStart(line); break;
    case Qt::Key_End: to = ctrl ? length : FText.LineEnd(line); break;
    case Qt::Key_A:
        if (ctrl) {
            SelectAll();
            return;
        }
        break;
    case Qt::Key_C:
    case Qt::Key_Insert:
        if (ctrl) {
            Copy();
            return;
        }
        break;
    default: break;
    }
    if (to) {
        if (!vertical) FWantCell = -1;
        SetSelection(shift ? FAnchor : *to, *to);
        EnsureVisible(*to);
        return;
    }
    // Typed characters never reach the log; other keys go on to the window.
    if (!e->text().isEmpty() && e->text().at(0).isPrint() && !ctrl) {
        e->accept();
        return;
    }
    e->ignore();
}

void TRunLog::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return; // the context menu comes by its own event
    setFocus(Qt::MouseFocusReason);
    const std::size_t at = PositionAt(e->position());
    SetSelection(e->modifiers() & Qt::ShiftModifier ? FAnchor : at, at);
    FWantCell = -1;
    FSelecting = true;
}

void TRunLog::mouseMoveEvent(QMouseEvent* e)
{
    if (!FSelecting || !(e->buttons() & Qt::LeftButton)) return;
    // Dragging past an edge scrolls that way.
    const QRect inside = viewport()->rect();
    const QPointF p = e->position();
    QScrollBar* vertical = verticalScrollBar();
    if (p.y() < inside.top()) vertical->setValue(vertical->value() - 1);
    else if (p.y() > inside.bottom()) vertical->setValue(vertical->value() + 1);
    const std::size_t at = PositionAt(QPointF(std::clamp<double>(p.x(), inside.left(), inside.right()),
                                              std::clamp<double>(p.y(), inside.top(), inside.bottom())));
    SetSelection(FAnchor, at);
    EnsureVisible(at);
}

void TRunLog::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) FSelecting = false;
}

void TRunLog::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    if (ChoosePosition(FText.LineOf(PositionAt(e->position())))) return;
    const auto [start, end] = FText.WordAround(PositionAt(e->position()));
    SetSelection(start, end);
}

void TRunLog::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu(this);
    menu.addAction(tr("&Copy"), this, [this] { Copy(); })->setEnabled(FAnchor != FCaret);
    menu.addAction(tr("Select &All"), this, [this] { SelectAll(); })->setEnabled(!FText.Empty());
    AddMenuActions(menu);
    menu.exec(e->globalPos());
}

void TRunLog::focusInEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
}

void TRunLog::focusOutEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}
