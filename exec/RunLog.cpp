/*
 * A read-only log widget in which Scintilla keeps the bytes, the selection and the scroll offsets,
 * while painting, hit testing and caret movement are done here on a grid of equal cells. Text
 * enters through AppendRaw, which also records the style of status and error lines and widens the
 * scroll range. LineAt and CellsOf turn a line number into bytes and a byte-to-cell mapping, which
 * painting, the mouse and the vertical keys share. The code relies on text being added only at the
 * end, so that the number and start of an existing line stay the same.
 */
#include "exec/RunLog.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using Sci = QsciScintillaBase;

// Lines up to this length are measured afresh at each use; longer ones keep their measurements in
// FLongLines.
constexpr std::size_t kLongLineBytes = TLineCells::kCheckpointBytes;

// What a character is drawn as: control characters as their pictures, a byte that is no
// character of the code page as the replacement character.
QString Glyph(std::string_view character, bool utf8)
{
    // The argument must hold at least one byte. As an example, the escape byte 0x1B gives U+241B,
    // the picture at 0x2400 + 0x1B.
    const auto c = static_cast<unsigned char>(character[0]);
    if (c < 0x20) return QChar(0x2400 + c);
    if (c == 0x7F) return QChar(0x2421);
    if (c < 0x80) return QChar(c);
    if (!utf8) return QString::fromLocal8Bit(character.data(), 1);
    // In UTF-8 a byte from 0x80 up is never a character by itself, so a single one here is a
    // broken sequence.
    if (character.size() == 1) return QChar(0xFFFD);
    return QString::fromUtf8(character.data(), static_cast<qsizetype>(character.size()));
}

} // namespace

TRunLog::TRunLog(QWidget* parent) : QsciScintilla(parent)
{
    // A document without a style byte per character: the log knows the kind of each line
    // itself, which halves the memory a long run takes. (Scintilla hands the document over
    // as a long, which holds a pointer on the systems this builds for.)
    if constexpr (sizeof(long) >= sizeof(void*)) {
        const long document = Send(Sci::SCI_CREATEDOCUMENT, 0, Sci::SC_DOCUMENTOPTION_STYLES_NONE);
        // The new document starts with one reference, owned by this code. Setting it on the widget
        // adds a second, and the release then drops the first, leaving the widget as owner.
        // Released before it is set, the document would be destroyed.
        SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, reinterpret_cast<void*>(document));
        SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, reinterpret_cast<void*>(document));
    }
#ifdef _WIN32
    // The same flag steers the widget's code page, TLineCells and Glyph, so it has to be settled
    // before the first of them is set up.
    FUtf8 = false;
#endif
    // The code page, the undo setting and the read-only flag belong to the document and not to the
    // view, so they are set only after the document has been exchanged above.
    setUtf8(FUtf8);
    FShortLine = TLineCells(FUtf8);
    setWrapMode(WrapNone);
    setMarginWidth(0, 0);
    setMarginWidth(1, 0);
    setMarginWidth(2, 0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Scintilla's own width tracking is off because AppendRaw works out the width; it starts at
    // one pixel and only grows.
    Send(Sci::SCI_SETSCROLLWIDTHTRACKING, 0);
    Send(Sci::SCI_SETSCROLLWIDTH, 1);
    setCaretLineVisible(false);
    Send(Sci::SCI_SETCARETPERIOD, 0);
    Send(Sci::SCI_SETUNDOCOLLECTION, 0); // the log is never undone; keep no history
    Send(Sci::SCI_SETMODEVENTMASK, 0);   // see the header
    setAcceptDrops(false);
    viewport()->setCursor(Qt::IBeamCursor);

    FFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A font sized in pixels reports a point size of -1, which the style message below could not
    // use.
    if (FFont.pointSize() <= 0) FFont.setPointSize(9);
    FBold = FFont;
    FBold.setBold(true);
    // This one advance is the unit of all horizontal geometry: painting, hit testing and the
    // scroll width multiply or divide by it.
    FCellWidth = QFontMetricsF(FFont, viewport()).horizontalAdvance(QLatin1Char('0'));
    SendScintilla(Sci::SCI_STYLESETFONT, Sci::STYLE_DEFAULT, FFont.family().toUtf8().constData());
    Send(Sci::SCI_STYLESETSIZE, Sci::STYLE_DEFAULT, FFont.pointSize());
    SendScintilla(Sci::SCI_STYLESETFORE, Sci::STYLE_DEFAULT, palette().color(QPalette::Text));
    SendScintilla(Sci::SCI_STYLESETBACK, Sci::STYLE_DEFAULT, palette().color(QPalette::Base));
    // Copies the default style to all the others, so the default's font and colours must be set
    // before it and the status and error styles after it.
    Send(Sci::SCI_STYLECLEARALL);
    SendScintilla(Sci::SCI_STYLESETFORE, StyleStatus, QColor(0, 128, 0));
    Send(Sci::SCI_STYLESETBOLD, StyleStatus, 1);
    SendScintilla(Sci::SCI_STYLESETFORE, StyleError, QColor(255, 0, 0));
    Send(Sci::SCI_STYLESETBOLD, StyleError, 1);
    setReadOnly(true);
}

// --- Writing ---

void TRunLog::AppendRaw(std::string_view text, TLineStyle style)
{
    if (text.empty()) return;
    const long start = Send(Sci::SCI_GETLENGTH);
    // The room for the text doubles when it runs out: Scintilla's own growth would copy the
    // whole text again every few appends.
    const auto needed = static_cast<std::size_t>(start) + text.size();
    // The first small append reserves 1 MiB; a later one that brings the text to 1,500,000 bytes
    // reserves 3,000,000.
    if (needed > FCapacity) {
        FCapacity = std::max<std::size_t>(2 * needed, std::size_t {1} << 20);
        Send(Sci::SCI_ALLOCATE, static_cast<unsigned long>(FCapacity));
    }
    // A read-only document refuses changes made by messages too, so the flag is lifted just for
    // the append.
    Send(Sci::SCI_SETREADONLY, 0);
    SendScintilla(Sci::SCI_APPENDTEXT, static_cast<uintptr_t>(text.size()), text.data());
    Send(Sci::SCI_SETREADONLY, 1);
    // Only lines that are not plain output get an entry; a missing entry means StyleOutput. The
    // last line is looked up from the last byte, not from the end, so text that ends in a break
    // does not mark the line after it.
    if (style != StyleOutput) {
        const long first = Send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
        const long last = Send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start + static_cast<long>(text.size()) - 1));
        for (long line = first; line <= last; ++line) FLineStyles[line] = style;
    }
    // The widest line sets how far the view scrolls to the right.
    const std::size_t widest = FWidestCells;
    // FLastLineCells carries over between calls, since a line may arrive in pieces: "abc" and then
    // "def" make 6 cells. Nothing is decoded here: each byte other than a tab or a break counts as
    // one cell, so a two-byte UTF-8 character counts as 2.
    for (const char c : text) {
        if (c == '\n' || c == '\r') {
            if (!(c == '\n' && FLastWasCR)) FLastLineCells = 0;
            FLastWasCR = c == '\r';
            continue;
        }
        FLastWasCR = false;
        FLastLineCells += c == '\t' ? kTabCells : 1;
        FWidestCells = std::max(FWidestCells, FLastLineCells);
    }
    // Sent only when the widest line has grown, with two spare cells at the right; the cap keeps
    // the pixel width within an int.
    if (FWidestCells != widest)
        Send(Sci::SCI_SETSCROLLWIDTH, static_cast<unsigned long>(std::min<double>(
                                          (static_cast<double>(FWidestCells) + 2) * FCellWidth, 1e9)));
    viewport()->update();
}

// After output "abc" without a break this adds a break, the text and another break; after "abc"
// with its break, only the last two. Because the text is closed with a break, later output starts
// on a line of its own and does not take on the status or error style.
void TRunLog::AddStatusLine(std::string_view text, TLineStyle style)
{
    // A new line at the end: the empty last line is used; otherwise a break comes first.
    const long length = Send(Sci::SCI_GETLENGTH);
    if (length > 0) {
        const char last = static_cast<char>(Send(Sci::SCI_GETCHARAT, static_cast<unsigned long>(length - 1)));
        if (last != '\n' && last != '\r') AppendRaw("\n", StyleOutput);
    }
    AppendRaw(text, style);
    AppendRaw("\n", StyleOutput); // the empty line on which output begins
}

// Keeps only what stands before the first zero byte of the chunk and drops the rest of that chunk;
// the next chunk is judged anew. Returns false when nothing was left to add.
bool TRunLog::AppendOutput(std::string_view chunk)
{
    if (const void* nul = std::memchr(chunk.data(), 0, chunk.size()))
        chunk = chunk.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - chunk.data()));
    if (chunk.empty()) return false;
    AppendRaw(chunk, StyleOutput);
    return true;
}

// Drops the selection and puts the caret at the end; the message does not scroll, so EnsureVisible
// has to follow.
void TRunLog::ScrollToEnd()
{
    const long end = Send(Sci::SCI_GETLENGTH);
    Send(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(end));
    EnsureVisible(end);
}

// Returns a copy because Scintilla's pointer is good only until the document changes.
std::string TRunLog::Bytes() const
{
    const char* text = static_cast<const char*>(SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
    return std::string(text, static_cast<size_t>(Send(Sci::SCI_GETLENGTH)));
}

// The answer comes from FLineStyles, as AppendRaw writes no style bytes into the document.
int TRunLog::StyleAt(long position) const
{
    const long line = Send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const auto kind = FLineStyles.find(line);
    // A line break belongs to no status or error line.
    if (kind == FLineStyles.end() || position >= Send(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line)))
        return StyleOutput;
    return kind->second;
}

// --- Geometry ---

TRunLog::TLine TRunLog::LineAt(long line) const
{
    // The returned bytes leave out the line break and point into Scintilla's buffer, so they must
    // not be kept across an append.
    const long start = Send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = Send(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    if (end <= start) return {start, {}};
    // Text is only ever added at the end, where Scintilla's gap stays, so this moves nothing.
    const auto* text = static_cast<const char*>(SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
    return {start, std::string_view(text + start, static_cast<size_t>(end - start))};
}

// For a short line the result is the shared FShortLine, which the next call for a short line
// overwrites. Use it before asking for another line, as paintEvent does by finishing one line
// before the next.
const TLineCells& TRunLog::CellsOf(long line, std::string_view bytes) const
{
    if (bytes.size() <= kLongLineBytes) {
        FShortLine = TLineCells(FUtf8);
        FShortLine.Extend(bytes);
        return FShortLine;
    }
    // The line number can serve as the key because existing lines never move or change; only the
    // last one grows, and its entry is extended at the next call.
    auto [entry, added] = FLongLines.try_emplace(line, FUtf8);
    entry->second.Extend(bytes); // scans only what is new
    return entry->second;
}

// At least 1, since PositionAt, LinesOnScreen and paintEvent divide by it.
int TRunLog::LineHeight() const { return std::max(1, static_cast<int>(Send(Sci::SCI_TEXTHEIGHT, 0))); }

// Counts whole lines only: a height of 205 with lines of 20 gives 10. The minimum of 1 keeps
// EnsureVisible from scrolling past the line it wants to show.
int TRunLog::LinesOnScreen() const { return std::max(1, viewport()->height() / LineHeight()); }

long TRunLog::PositionAt(QPointF point) const
{
    const long lines = Send(Sci::SCI_GETLINECOUNT);
    const long first = Send(Sci::SCI_GETFIRSTVISIBLELINE);
    // A point above or below the text is taken to the first or last line.
    const long line = std::clamp<long>(first + static_cast<long>(std::floor(point.y() / LineHeight())), 0, lines - 1);
    const double x = point.x() - static_cast<double>(Send(Sci::SCI_GETMARGINLEFT)) + static_cast<double>(Send(Sci::SCI_GETXOFFSET));
    // Adding a half picks the nearest cell edge, so a click on the right half of a character lands
    // after it. With cells 8 wide, x = 19 gives 2 and x = 20 gives 3.
    const auto cell = static_cast<std::size_t>(std::max(0.0, std::floor(x / FCellWidth + 0.5)));
    const TLine l = LineAt(line);
    return l.start + static_cast<long>(CellsOf(line, l.bytes).AtCell(l.bytes, cell).byte);
}

std::size_t TRunLog::CellOfPosition(long position) const
{
    const long line = Send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const TLine l = LineAt(line);
    return CellsOf(line, l.bytes).CellOf(l.bytes, static_cast<size_t>(position - l.start));
}

// Leaves the scroll position alone; callers that want the caret in view call EnsureVisible
// afterwards. Equal arguments leave just a caret.
void TRunLog::Select(long anchor, long caret)
{
    // These two, unlike SCI_SETSEL, do not make Scintilla lay out the caret's line; like it,
    // they let the widget know that a selection exists (for selectedText and Copy).
    Send(Sci::SCI_SETANCHOR, static_cast<unsigned long>(anchor));
    Send(Sci::SCI_SETCURRENTPOS, static_cast<unsigned long>(caret));
    viewport()->update();
}

void TRunLog::EnsureVisible(long position)
{
    const long line = Send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const long first = Send(Sci::SCI_GETFIRSTVISIBLELINE);
    const int onScreen = LinesOnScreen();
    if (line < first) Send(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(line));
    else if (line >= first + onScreen) Send(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(line - onScreen + 1));

    const double x = static_cast<double>(CellOfPosition(position)) * FCellWidth;
    const double offset = static_cast<double>(Send(Sci::SCI_GETXOFFSET));
    const double width = std::max(FCellWidth, static_cast<double>(viewport()->width()) - 2 * FCellWidth);
    if (x < offset || x > offset + width) {
        // A place within the first screen width goes back to offset 0; any other is put two thirds
        // across. With a width of 600, x = 900 gives offset 500, so the place appears at 400.
        const double wanted = x < width ? 0.0 : x - width * 2 / 3;
        Send(Sci::SCI_SETXOFFSET, static_cast<unsigned long>(std::min(wanted, 2e9)));
    }
    viewport()->update();
}

// --- Drawing ---

void TRunLog::paintEvent(QPaintEvent* e)
{
    // The base class's painting is not called: text, selection and caret are all drawn here, and
    // only for the lines and cells that the exposed area touches.
    QPainter painter(viewport());
    const QRect area = e->rect();
    painter.fillRect(area, palette().color(QPalette::Base));

    const int lineHeight = LineHeight();
    const long lines = Send(Sci::SCI_GETLINECOUNT);
    const long first = Send(Sci::SCI_GETFIRSTVISIBLELINE);
    // Where cell 0 falls in the viewport; it turns negative as the view scrolls right. PositionAt
    // applies the reverse of this shift.
    const double left = static_cast<double>(Send(Sci::SCI_GETMARGINLEFT)) - static_cast<double>(Send(Sci::SCI_GETXOFFSET));
    const long selStart = Send(Sci::SCI_GETSELECTIONSTART);
    const long selEnd = Send(Sci::SCI_GETSELECTIONEND);
    const long caret = Send(Sci::SCI_GETCURRENTPOS);
    // Indexed by the line's style value, so the order must follow those values and a new style
    // needs an entry here.
    const QColor colours[] = {palette().color(QPalette::Text), QColor(0, 128, 0), QColor(255, 0, 0)};
    const QColor selectedBack = palette().color(QPalette::Highlight);
    const QColor selectedText = palette().color(QPalette::HighlightedText);
    const QFontMetricsF metrics(FFont, viewport());
    const double baseline = (lineHeight - metrics.height()) / 2 + metrics.ascent();

    // With left = -80, cells 8 wide and an area from 0 to 799, these are cells 10 and 110. The
    // right edge of a QRect is its last pixel, hence the + 1.
    const auto firstCell = static_cast<std::size_t>(std::max(0.0, std::floor((area.left() - left) / FCellWidth)));
    const auto lastCell = static_cast<std::size_t>(std::max(0.0, std::ceil((area.right() + 1 - left) / FCellWidth)));
    const long top = first + area.top() / lineHeight;
    const long bottom = std::min(lines - 1, first + area.bottom() / lineHeight);
    for (long line = top; line <= bottom; ++line) {
        const double y = static_cast<double>((line - first) * lineHeight);
        const TLine l = LineAt(line);
        const long end = l.start + static_cast<long>(l.bytes.size());
        const auto kind = FLineStyles.find(line);
        const int style = kind == FLineStyles.end() ? StyleOutput : kind->second;
        painter.setFont(style == StyleOutput ? FFont : FBold);
        const TLineCells& cells = CellsOf(line, l.bytes);
        TLineCells::TPlace at = cells.AtCell(l.bytes, firstCell);

        // Runs of characters alike (selected or not) are drawn together; other than plain
        // ASCII each character is placed in its own cell, so that the grid holds.
        QString run;
        std::size_t runCell = at.cell;
        bool runSelected = false;
        // Draws the collected run from runCell up to endCell, background first so that it does not
        // cover the text. An empty run draws nothing, so it can be called at any boundary; the
        // caller sets runCell for the next run.
        const auto flush = [&](std::size_t endCell) {
            if (run.isEmpty()) return;
            const QRectF box(left + static_cast<double>(runCell) * FCellWidth, y,
                             static_cast<double>(endCell - runCell) * FCellWidth, lineHeight);
            if (runSelected) painter.fillRect(box, selectedBack);
            painter.setPen(runSelected ? selectedText : colours[style]);
            painter.drawText(QPointF(box.left(), y + baseline), run);
            run.clear();
        };
        while (at.byte < l.bytes.size() && at.cell <= lastCell) {
            const std::string_view character = l.bytes.substr(at.byte, CharBytes(l.bytes.substr(at.byte), FUtf8));
            const std::size_t next = CellAfter(character, at.cell);
            const long position = l.start + static_cast<long>(at.byte);
            // The end is exclusive: a selection from 5 to 8 covers the bytes at 5, 6 and 7.
            const bool selected = position >= selStart && position < selEnd;
            const bool plain = static_cast<unsigned char>(character[0]) >= 0x20 && static_cast<unsigned char>(character[0]) < 0x7F;
            if (!plain || selected != runSelected) {
                flush(at.cell);
                runCell = at.cell;
                runSelected = selected;
            }
            if (character[0] == '\t') {
                // A tab only moves on; selected, its cells are filled.
                if (selected) painter.fillRect(QRectF(left + static_cast<double>(at.cell) * FCellWidth, y,
                                                      static_cast<double>(next - at.cell) * FCellWidth, lineHeight), selectedBack);
                runCell = next;
            } else {
                run += plain ? QString(QChar(character[0])) : Glyph(character, FUtf8);
                // A character outside plain ASCII is drawn at once, and the next run starts at the
                // cell computed for it, whatever width the font gave the glyph.
                if (!plain) {
                    flush(next);
                    runCell = next;
                }
            }
            at = {at.byte + character.size(), next};
        }
        // Draws the run still open when the line or the visible part ends.
        flush(at.cell);
        // The line break inside a selection shows as one selected cell.
        if (selStart <= end && selEnd > end && line + 1 < lines)
            painter.fillRect(QRectF(left + static_cast<double>(cells.Cells()) * FCellWidth, y, FCellWidth, lineHeight), selectedBack);
        // The caret may also stand at the line's end, after its last character, so end is
        // included.
        if (hasFocus() && caret >= l.start && caret <= end) {
            const double x = left + static_cast<double>(cells.CellOf(l.bytes, static_cast<size_t>(caret - l.start))) * FCellWidth;
            painter.fillRect(QRectF(x, y, 1, lineHeight), colours[StyleOutput]);
        }
    }
}

// --- Keys and mouse ---

void TRunLog::keyPressEvent(QKeyEvent* e)
{
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const long length = Send(Sci::SCI_GETLENGTH);
    const long caret = Send(Sci::SCI_GETCURRENTPOS);
    const long anchor = Send(Sci::SCI_GETANCHOR);
    const long line = Send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
    const long lines = Send(Sci::SCI_GETLINECOUNT);
    // FWantCell keeps the cell in which a series of vertical moves began, -1 meaning none. Going
    // down from cell 40 through a line of 10 cells and on to a longer one thus returns to cell 40.
    const auto toLine = [&](long target) {
        target = std::clamp<long>(target, 0, lines - 1);
        if (FWantCell < 0) FWantCell = static_cast<long>(CellOfPosition(caret));
        const TLine l = LineAt(target);
        return l.start + static_cast<long>(CellsOf(target, l.bytes).AtCell(l.bytes, static_cast<size_t>(FWantCell)).byte);
    };
    // Stays -1 when the key does not move the caret.
    long to = -1;
    bool vertical = false;
    switch (e->key()) {
    case Qt::Key_Left:
        // Looking from one byte back lets a caret at the start of a word reach the previous one:
        // in "foo bar", 4 goes to 0. Ctrl+Right mirrors this, from 3 to 7.
        to = ctrl ? Send(Sci::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(std::max(0L, caret - 1)), 1)
                  : Send(Sci::SCI_POSITIONBEFORE, static_cast<unsigned long>(caret));
        break;
    case Qt::Key_Right:
        to = ctrl ? Send(Sci::SCI_WORDENDPOSITION, static_cast<unsigned long>(std::min(length, caret + 1)), 1)
                  : Send(Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(caret));
        break;
    case Qt::Key_Up: to = toLine(line - 1); vertical = true; break;
    case Qt::Key_Down: to = toLine(line + 1); vertical = true; break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const long page = (e->key() == Qt::Key_PageUp ? -1 : 1) * LinesOnScreen();
        to = toLine(line + page);
        vertical = true;
        const long first = Send(Sci::SCI_GETFIRSTVISIBLELINE);
        // The view moves by as many lines as the caret, which so keeps its height on the screen
        // except near the ends of the text.
        Send(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(std::max(0L, first + page)));
        break;
    }
    case Qt::Key_Home: to = ctrl ? 0 : Send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)); break;
    case Qt::Key_End: to = ctrl ? length : Send(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line)); break;
    case Qt::Key_A:
        if (ctrl) {
            Select(0, length);
            return;
        }
        break;
    case Qt::Key_C:
    case Qt::Key_Insert:
        if (ctrl) {
            copy();
            return;
        }
        break;
    default: break;
    }
    if (to >= 0) {
        // A sideways move or a jump ends the vertical series, so the next one starts from the
        // caret's new cell.
        if (!vertical) FWantCell = -1;
        // With Shift the old anchor stays and the selection stretches to the new place; without it
        // the selection collapses there.
        Select(shift ? anchor : to, to);
        EnsureVisible(to);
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
    const long at = PositionAt(e->position());
    // A click with Shift extends the selection from its present anchor instead of starting a new
    // one.
    Select(e->modifiers() & Qt::ShiftModifier ? Send(Sci::SCI_GETANCHOR) : at, at);
    FWantCell = -1;
    FSelecting = true;
}

void TRunLog::mouseMoveEvent(QMouseEvent* e)
{
    if (!FSelecting || !(e->buttons() & Qt::LeftButton)) return;
    // Dragging past an edge scrolls that way.
    const QRect inside = viewport()->rect();
    const QPointF p = e->position();
    const long first = Send(Sci::SCI_GETFIRSTVISIBLELINE);
    // One line for each move event, so the scrolling goes on only while the mouse keeps moving.
    if (p.y() < inside.top()) Send(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(std::max(0L, first - 1)));
    else if (p.y() > inside.bottom()) Send(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(first + 1));
    // The point is brought back inside the viewport after the scroll, so the selection reaches the
    // line now at that edge.
    const long at = PositionAt(QPointF(std::clamp<double>(p.x(), inside.left(), inside.right()),
                                       std::clamp<double>(p.y(), inside.top(), inside.bottom())));
    Select(Send(Sci::SCI_GETANCHOR), at);
    EnsureVisible(at);
}

void TRunLog::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) FSelecting = false;
}

void TRunLog::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const long at = PositionAt(e->position());
    // The last argument limits the search to word characters, so a double click between blanks
    // selects nothing. FSelecting was cleared by the release of the first click, so moving the
    // mouse now does not disturb the selected word.
    const long start = Send(Sci::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(at), 1);
    const long end = Send(Sci::SCI_WORDENDPOSITION, static_cast<unsigned long>(at), 1);
    Select(start, end);
}

// Goes past QScintilla's own handling to QWidget's, so Tab and Shift+Tab move the focus out of the
// log.
bool TRunLog::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }
