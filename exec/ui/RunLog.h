#pragma once
// The run log: a read-only text that only grows. Status lines are bold green, error lines
// bold red, each followed by an empty regular line on which the next output begins; output
// always extends the last line, so earlier lines are never rewritten.
//
// The text lives in a TLogText (blocks that never move), and the log draws its visible part
// on a fixed grid of cells, scanning no more of a line than it shows: a script may print
// hundreds of megabytes, or a single line of megabytes, while the window stays quick.
// Selecting with the mouse or the keys, copying and scrolling work as in any text view;
// typing is discarded. Screen readers read it as a text named "Run log" (RunLogAccessible.h).
#include "exec/LogCharOffsets.h"
#include "exec/LogColumns.h"
#include "exec/LogText.h"
#include "exec/PositionLine.h"
#include "exec/RunSources.h"

#include <QAbstractScrollArea>
#include <QFont>

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QAction;
class QMenu;
class QPainter;

class TRunLog : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum TLineStyle { StyleOutput = 0, StyleStatus = 1, StyleError = 2 };

    explicit TRunLog(QWidget* parent = nullptr);

    void AddStatusLine(std::string_view text, TLineStyle style);
    // Appends the whole chunk, NUL bytes included, to the last line. An empty chunk does nothing.
    // Returns whether anything was appended.
    bool AppendOutput(std::string_view chunk);
    // Puts the caret at the end of the text and scrolls it into view.
    void ScrollToEnd();

    // The whole log as it was written; raises when part of it cannot be read back.
    std::string Bytes() const { return FText.ExactText(0, FText.Size()); }
    // The whole log a block at a time, for writing it out in bounded memory. Raises when part
    // of it cannot be read back from the scratch file (and the log says so in a red line).
    bool EachPiece(const std::function<bool(std::string_view)>& put) const;
    // The text as shown (a part that cannot be read back is blank).
    std::string Text(std::size_t start, std::size_t end) const { return FText.Text(start, end); }
    // Whether the log can take more output: false while its scratch file cannot grow (the
    // log has said so in a red line), until a new try finds room.
    bool HasRoom() { return FText.HasRoom(); }
    // Waits for the scratch file's writes under way and takes them: a settled log to check.
    void FinishSpills() { FText.FinishSpills(); }
    // Bytes of the log kept in its scratch file rather than in memory.
    std::size_t SpilledBytes() const { return FText.SpilledBytes(); }
    std::size_t Length() const { return FText.Size(); }
    std::size_t LineCount() const { return FText.LineCount(); }
    int StyleAt(std::size_t position) const;
    // The font a line of the style is drawn in: output regular, status and error bold.
    const QFont& FontOfStyle(int style) const { return style == StyleOutput ? FFont : FBold; }

    // The view and the selection.
    long FirstVisibleLine() const;
    int LinesOnScreen() const;
    void SetSelection(std::size_t anchor, std::size_t caret);
    std::size_t Anchor() const { return FAnchor; }
    std::size_t Caret() const { return FCaret; }
    QString SelectedText() const;
    // Puts the selection on the clipboard. One larger than kMostCopyBytes is refused with a
    // notice (OnNotice): on the clipboard it would take twice its size again, and making it
    // would hold the window. One that cannot be read back whole is refused as well.
    void Copy();
    static constexpr std::size_t kMostCopyBytes = std::size_t {32} << 20;
    void SelectAll() { SetSelection(0, FText.Size()); }

    // --- Position lines, the menu's extra items, clearing (RunLogPositions.cpp) ---
    // A line of a run naming its copy or its document with a line number is underlined; a
    // double-click on it, or Enter with the caret on it, hands its position to OnPositionChosen
    // when the run's document is the open one, else tells OnNotice which file the line names.
    void AddRun(std::string_view copyPath);    // a run's output begins on the last line
    void DocumentReplaced() { ++FDocumentNumber; } // New, Open or a recovered copy took its place
    std::function<std::string()> DocumentName; // the document's file, absolute; empty when unnamed
    std::function<void(TSourcePosition)> OnPositionChosen;
    // Called when writes to the scratch file have finished and the log is not blocked: a
    // run waiting for room may read on.
    std::function<void()> OnRoom;
    // Notices for the status bar: a refused copy, a position line of another document.
    std::function<void(const std::string&)> OnNotice;
    std::optional<TSourcePosition> PositionOfLine(std::size_t line) const;
    std::size_t LineStart(std::size_t line) const { return FText.LineStart(line); }
    std::size_t LineEnd(std::size_t line) const { return FText.LineEnd(line); } // before its line break
    bool IsUnderlined(std::size_t line) const; // as the last paint drew it
    // F4 and Shift+F4: the next (forward) or previous position line from the last one jumped
    // to, the first jump going to the first position line of the last run. The line gets the
    // caret, is scrolled into view and is chosen as Enter chooses it. False, and nothing
    // moves, when there is none in that direction.
    bool JumpToPosition(bool forward);
    // Items shown in the context menu after Copy and Select All.
    void SetMenuActions(std::vector<QAction*> actions) { FMenuActions = std::move(actions); }
    // Empties the log: text, styles, selection and the runs.
    void Clear();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    friend class TRunLogAccessible;
    void AppendRaw(std::string_view text, TLineStyle style);
    // For screen readers: the text of a range as characters (line breaks and tabs as they
    // are), the box of a character in the viewport, and the notices of changes.
    QString CharacterText(std::size_t start, std::size_t end) const;
    QRect CharacterBox(std::size_t position) const;
    std::size_t LineOfPosition(std::size_t position) const { return FText.LineOf(position); }
    void NotifyInserted(std::size_t oldSize, std::string_view text);
    void NotifySelection();
    // The red line when old blocks cannot be put in the scratch file, once until they can.
    void NoteSpillBlocked();
    // The scratch file's writes that finished on the writer's thread, taken in the event loop.
    void SpillsFinished();
    // Once a block could not be read back: the red line saying so, once, after the current
    // event (a paint does not write to the log).
    void NoteReadError() const;
    void FitBoldLines(); // the line height, made room for the bold face at its first use
    TLineBytes LineBytes(std::size_t line) const;
    // The line's cells, placed through throughCell at least (the whole line by default).
    const TLineCells& CellsOf(std::size_t line, std::size_t throughCell = SIZE_MAX) const;
    // The cell and the line of the log's font, measured at their first use: a log that
    // stays empty (the window as it opens) loads no font.
    double CellWidth() const;
    int LineHeight() const;
    void Measure() const;
    double Left() const;
    std::size_t PositionAt(QPointF point) const;
    std::size_t CellOfPosition(std::size_t position) const;
    std::size_t PositionInLine(std::size_t line, std::size_t cell) const;
    void EnsureVisible(std::size_t position);
    void UpdateScrollBars();

    TLogText FText;
    mutable TLogCharOffsets FCharOffsets{FText}; // screen readers' offsets
    QFont FFont;
    QFont FBold;
    mutable double FCellWidth = 0;
    mutable int FLineHeight = 0;
    mutable bool FMeasured = false;
    bool FBoldMeasured = false;
    bool FUtf8 = true;
    // Cells of lines too long to scan at every paint; a line only grows, at the end of the log.
    mutable std::unordered_map<std::size_t, TLineCells> FLongLines;
    mutable TLineCells FShortLine;
    // Status and error lines by line number; every other line is output.
    std::map<std::size_t, TLineStyle> FLineStyles;
    // Position lines (RunLogPositions.cpp): whether a finished line is one, found when it is
    // first drawn; the open document they were found for.
    TOpenDocument OpenDocument() const;
    std::optional<TSourcePosition> PositionIn(std::size_t line, const TOpenDocument& open) const;
    bool ChoosePosition(std::size_t line);
    // width: of the line's text, asked for only when the line is underlined.
    void DrawPositionUnderline(QPainter& painter, std::size_t line, double y, const std::function<double()>& width,
                               const QColor& colour) const;
    void AddMenuActions(QMenu& menu) const;
    TRunSources FRuns;
    // The line the last F4 or Shift+F4 went to; none before the first jump since the last run.
    std::optional<std::size_t> FJumpLine;
    std::size_t FLastRunLine = 0; // the line on which the last run's output begins
    unsigned long FDocumentNumber = 0;
    mutable TOpenDocument FCachedDocument;
    mutable std::unordered_map<std::size_t, bool> FPositionLines;
    std::vector<QAction*> FMenuActions;
    std::size_t FAnchor = 0;
    std::size_t FCaret = 0;
    static constexpr int kRepaintMs = 30;
    bool FRepaintDue = false; // a repaint after appends is on its way
    mutable bool FReadErrorNoted = false; // the red line for a failed read-back is written or queued
    bool FSpillBlockedNoted = false;      // the red line for a scratch file that cannot grow is written
    std::atomic<bool> FSpillsDue {false}; // a SpillsFinished is on its way
    long FWantCell = -1; // the column kept by Up and Down
    bool FSelecting = false;
};
