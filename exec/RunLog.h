#pragma once
// The run log: a read-only text that only grows. Status lines are bold green, error lines
// bold red, each followed by an empty regular line on which the next output begins; output
// always extends the last line, so earlier lines are never rewritten.
//
// Scintilla keeps the text, the selection and the scroll position, but the log
// draws its visible part itself on a fixed grid and handles the mouse and the keys itself:
// Scintilla lays out a whole line to draw any of it, which takes seconds for a line of
// megabytes, and the log must stay quick with such lines while they grow. Scintilla's
// modification notices are switched off for the same reason (each one counts the characters
// from the start of the text), and the log keeps the kind of each line itself instead of a
// style byte per character.
#include "exec/LogColumns.h"

#include <Qsci/qsciscintilla.h>

#include <QFont>

#include <map>
#include <string_view>
#include <unordered_map>

class TRunLog : public QsciScintilla {
    Q_OBJECT
public:
    enum TLineStyle { StyleOutput = 0, StyleStatus = 1, StyleError = 2 };

    explicit TRunLog(QWidget* parent = nullptr);

    void AddStatusLine(std::string_view text, TLineStyle style);
    // Appends the chunk, up to its first NUL, to the last line. An empty chunk does nothing.
    // Returns whether anything was appended.
    bool AppendOutput(std::string_view chunk);
    // Puts the caret at the end of the text and scrolls it into view.
    void ScrollToEnd();

    std::string Bytes() const;               // the whole text
    int StyleAt(long position) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct TLine {
        long start;             // position of its first byte
        std::string_view bytes; // without the line break
    };
    long Send(unsigned int message, unsigned long w = 0, long l = 0) const { return SendScintilla(message, w, l); }
    void AppendRaw(std::string_view text, TLineStyle style);
    TLine LineAt(long line) const;
    const TLineCells& CellsOf(long line, std::string_view bytes) const;
    int LineHeight() const;
    int LinesOnScreen() const;
    long PositionAt(QPointF point) const;
    std::size_t CellOfPosition(long position) const;
    void Select(long anchor, long caret);
    void EnsureVisible(long position);

    QFont FFont;
    QFont FBold;
    double FCellWidth = 8;
    bool FUtf8 = true;
    // Cells of lines too long to scan at every paint; a line only grows, at the end of the log.
    mutable std::unordered_map<long, TLineCells> FLongLines;
    mutable TLineCells FShortLine;
    // Status and error lines by line number; every other line is output.
    std::map<long, TLineStyle> FLineStyles;
    std::size_t FCapacity = 0; // room allocated for the text
    // The horizontal extent: cells of the widest line, estimated as bytes (a tab as 8).
    std::size_t FLastLineCells = 0;
    std::size_t FWidestCells = 0;
    bool FLastWasCR = false;
    long FWantCell = -1; // the column kept by Up and Down
    bool FSelecting = false;
};
