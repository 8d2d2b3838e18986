// The run log as the window writes it: status and error lines with their styles and colours,
// output that always extends the last line, the NUL rule, typing discarded, selecting with
// the keys and the mouse, scrolling, and the autoscroll switch.
#include "support/MainWindowFixture.h"

#include "util/ui/StatusNotice.h"
#include "exec/ui/RunLog.h"
#include "support/ScratchFiles.h"
#include "util/ScratchFile.h"
#include "support/MainWindowParts.h"

#include <QAction>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QScrollBar>
#include <QTabWidget>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace {

class RunLogCase : public MainWindowFixture {
protected:
    TRunLog& Log() { return *Parts(window).memoRun; }
    long FirstVisibleLine() { return Log().FirstVisibleLine(); }
    long LineCount() { return static_cast<long>(Log().LineCount()); }
    bool LastLineVisible() { return FirstVisibleLine() + Log().LinesOnScreen() >= LineCount() - 1; }
    // The style of every character, one letter each: o output, s status, e error.
    std::string Styles()
    {
        std::string s;
        for (size_t i = 0; i < Log().Length(); ++i) s += "ose"[Log().StyleAt(i)];
        return s;
    }
    // The pixels drawn on each text row of the log that are not background, by colour.
    struct TRowInk {
        std::map<QRgb, int> colours;
        int pixels = 0;
        bool Has(const QColor& c) const { return colours.contains(c.rgb()); }
    };
    std::vector<TRowInk> RowInk(int rows)
    {
        const QImage image = Log().viewport()->grab().toImage();
        const QRgb base = Log().palette().color(QPalette::Base).rgb();
        const int height = Log().viewport()->height() / Log().LinesOnScreen();
        std::vector<TRowInk> ink(static_cast<size_t>(rows));
        for (int row = 0; row < rows; ++row)
            for (int y = row * height; y < (row + 1) * height && y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (const QRgb p = image.pixel(x, y); p != base) {
                        ++ink[static_cast<size_t>(row)].colours[p];
                        ++ink[static_cast<size_t>(row)].pixels;
                    }
        return ink;
    }
    // A column of ink as high as the first row: the caret (glyphs leave gaps above or below).
    bool CaretDrawnInFirstRow()
    {
        QApplication::processEvents();
        const QImage image = Log().viewport()->grab().toImage();
        const QRgb base = Log().palette().color(QPalette::Base).rgb();
        const int height = Log().viewport()->height() / Log().LinesOnScreen();
        for (int x = 0; x < image.width(); ++x) {
            int y = 0;
            while (y < height && image.pixel(x, y) != base) ++y;
            if (y == height) return true;
        }
        return false;
    }
    // The middle of a character cell, from the log's own grid (a fixed-width font).
    QPoint CellPoint(int column, int row)
    {
        const double cell = QFontMetricsF(QFontDatabase::systemFont(QFontDatabase::FixedFont)).horizontalAdvance(QLatin1Char('0'));
        const int height = Log().viewport()->height() / Log().LinesOnScreen();
        return QPoint(2 + static_cast<int>((column + 0.3) * cell), row * height + height / 2);
    }
};

TEST_F(RunLogCase, StatusAndErrorLinesBringTheRunPageAndCarryTheirStyles)
{
    Parts(window).Pages->setCurrentWidget(Parts(window).tsCode);
    window->LogStatus("Running...");
    EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsRun);
    window->AppendOutput("out");
    Parts(window).Pages->setCurrentWidget(Parts(window).tsParams);
    window->LogError("bad");
    EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsRun);
    window->LogStatus("Done.");
    // Each status or error line is followed by an empty regular line; output never continues it.
    EXPECT_EQ(Log().Bytes(), "Running...\nout\nbad\nDone.\n");
    EXPECT_EQ(Styles(), "ssssssssss" "ooooo" "eee" "o" "sssss" "o");
}

// What the user sees: status lines green and bold, error lines red and bold, output in the
// text colour and thinner.
TEST_F(RunLogCase, LinesAreDrawnInTheColourAndWeightOfTheirKind)
{
    window->LogStatus("MMMMWW");
    window->AppendOutput("MMMMWW");
    window->LogError("MMMMWW");
    QApplication::processEvents();
    const std::vector<TRowInk> rows = RowInk(4);
    const QColor green(0, 128, 0), red(255, 0, 0), text = Log().palette().color(QPalette::Text);
    EXPECT_TRUE(rows[0].Has(green));
    EXPECT_FALSE(rows[0].Has(red) || rows[0].Has(text));
    EXPECT_TRUE(rows[1].Has(text));
    EXPECT_FALSE(rows[1].Has(green) || rows[1].Has(red));
    EXPECT_TRUE(rows[2].Has(red));
    EXPECT_FALSE(rows[2].Has(green) || rows[2].Has(text));
    EXPECT_EQ(rows[3].pixels, 0); // the empty line after the error
    // The weight is that of the font each kind is drawn in, as the font system matched it
    // (counting ink depends on which fonts the machine has).
    const auto matchedWeight = [&](int style) { return QFontInfo(Log().FontOfStyle(style)).weight(); };
    EXPECT_GE(matchedWeight(TRunLog::StyleStatus), static_cast<int>(QFont::Bold)) << "bold status";
    EXPECT_GE(matchedWeight(TRunLog::StyleError), static_cast<int>(QFont::Bold)) << "bold error";
    EXPECT_LT(matchedWeight(TRunLog::StyleOutput), static_cast<int>(QFont::DemiBold)) << "regular output";
    EXPECT_EQ(QFontInfo(Log().FontOfStyle(TRunLog::StyleStatus)).family(), QFontInfo(Log().FontOfStyle(TRunLog::StyleOutput)).family());
}

// The log opens empty without measuring its font; it is measured at its first use: the
// caret of the empty log when it takes the focus, and rows as high as the font (bold too)
// once lines come.
TEST_F(RunLogCase, AnEmptyLogShowsItsCaretAndItsFirstLinesAtTheFontsHeight)
{
    ASSERT_EQ(Log().Length(), 0u);
    Log().setFocus();
    EXPECT_TRUE(CaretDrawnInFirstRow());

    window->LogStatus("first");
    window->AppendOutput("output");
    QFont regular = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (regular.pointSize() <= 0) regular.setPointSize(9);
    QFont bold = regular;
    bold.setBold(true);
    const int lineHeight = static_cast<int>(
        std::ceil(std::max(QFontMetricsF(regular).height(), QFontMetricsF(bold).height())));
    EXPECT_EQ(Log().LinesOnScreen(), Log().viewport()->height() / lineHeight);
    const std::vector<TRowInk> rows = RowInk(3);
    EXPECT_GT(rows[0].pixels, 0);
    EXPECT_GT(rows[1].pixels, 0);
}

TEST_F(RunLogCase, OutputExtendsTheLastLineWhateverTheChunking)
{
    // Several lines, a line in pieces, CR LF and lone LF, a chunk without a break at the end.
    const std::string output = "abc" "def\r\n" "one\ntwo\r\nthree" " and more\n" "tail";
    for (const size_t size : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, output.size()}) {
        SCOPED_TRACE(size);
        const std::string before = Log().Bytes();
        window->LogStatus("Running...");
        for (size_t at = 0; at < output.size(); at += size) window->AppendOutput(std::string_view(output).substr(at, size));
        window->LogStatus("Done.");
        EXPECT_EQ(Log().Bytes(), before + "Running...\n" + output + "\nDone.\n");
        EXPECT_EQ(Log().Bytes().substr(0, before.size()), before); // earlier runs stay as they were
    }
}

TEST_F(RunLogCase, NulBytesAreKeptAndShownAndEmptyChunksChangeNothing)
{
    window->LogStatus("Running...");
    Log().SetSelection(3, 3);
    window->AppendOutput(std::string_view("", 0));
    EXPECT_EQ(Log().Bytes(), "Running...\n");
    window->AppendOutput(std::string_view("\0ab", 3));
    window->AppendOutput(std::string_view("c\0\0d", 4));
    window->AppendOutput(std::string_view(" \n", 2));
    EXPECT_EQ(Log().Bytes(), std::string("Running...\n") + std::string("\0abc\0\0d \n", 9));
    EXPECT_EQ(Log().Caret(), 3u); // appending never moves the caret
    EXPECT_EQ(Log().Anchor(), 3u);

    // Each NUL has a cell of its own with a visible mark in it, as much ink as a letter;
    // the blank after the "d" has none.
    Log().SetSelection(0, 0);
    QApplication::processEvents();
    const QImage image = Log().viewport()->grab().toImage();
    const QRgb base = Log().palette().color(QPalette::Base).rgb();
    const auto inkInCell = [&](int column) {
        const QPoint centre = CellPoint(column, 1);
        const double cell = QFontMetricsF(QFontDatabase::systemFont(QFontDatabase::FixedFont)).horizontalAdvance(QLatin1Char('0'));
        const int height = Log().viewport()->height() / Log().LinesOnScreen();
        int ink = 0;
        for (int y = height; y < 2 * height; ++y)
            for (int x = centre.x() - static_cast<int>(cell * 0.3); x < centre.x() + static_cast<int>(cell * 0.6); ++x)
                ink += image.pixel(x, y) != base;
        return ink;
    };
    for (const int nul : {0, 4, 5}) EXPECT_GT(inkInCell(nul), 0) << "NUL in column " << nul;
    EXPECT_GT(inkInCell(6), 0) << "the d after the NULs keeps its own cell";
    EXPECT_EQ(inkInCell(7), 0) << "the blank";
}

TEST_F(RunLogCase, TypingIsDiscardedWhileSelectingAndScrollingWork)
{
    window->LogStatus("Running...");
    std::string lines;
    for (int i = 0; i < 300; ++i) lines += "line " + std::to_string(i) + "\n";
    window->AppendOutput(lines);
    const std::string before = Log().Bytes();
    Log().setFocus();
    QTest::keyClicks(&Log(), "typed text");
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Tab})
        QTest::keyClick(&Log(), key);
    EXPECT_EQ(Log().Bytes(), before);

    Log().SetSelection(0, 0);
    QTest::keyClick(&Log(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&Log(), Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Log().SelectedText(), "Running...\nline 0");
    QTest::keyClick(&Log(), Qt::Key_PageDown);
    QTest::keyClick(&Log(), Qt::Key_PageDown);
    EXPECT_GT(FirstVisibleLine(), 0);
    Log().verticalScrollBar()->setValue(100);
    EXPECT_EQ(FirstVisibleLine(), 100);
}

// The mouse and the word keys on the fixed grid: a click puts the caret in the cell under
// it (also past a tab and a two-byte character), Shift+click and a drag extend the
// selection, a double click takes the word, Ctrl+Left and Ctrl+Right go by words.
TEST_F(RunLogCase, MouseAndWordKeysSelectOnTheGrid)
{
    Parts(window).Pages->setCurrentWidget(Parts(window).tsRun);
    window->AppendOutput("first line\n\t\xC3\xA9t\xC3\xA9 word_2 end\nlast");
    Log().resize(500, 300);
    QApplication::processEvents();
    const std::string bytes = Log().Bytes();
    const size_t second = bytes.find('\t');

    QTest::mouseClick(Log().viewport(), Qt::LeftButton, {}, CellPoint(3, 0));
    EXPECT_EQ(Log().Caret(), 3u);
    EXPECT_EQ(Log().Anchor(), 3u);
    // Cells 0-7 are the tab, 8 the two-byte character, 9 "t".
    QTest::mouseClick(Log().viewport(), Qt::LeftButton, Qt::ShiftModifier, CellPoint(9, 1));
    EXPECT_EQ(Log().Caret(), second + 3);
    EXPECT_EQ(Log().SelectedText(), QString::fromUtf8("st line\n\t\xC3\xA9"));

    QTest::mousePress(Log().viewport(), Qt::LeftButton, {}, CellPoint(1, 0));
    QTest::mouseMove(Log().viewport(), CellPoint(2, 2));
    QTest::mouseRelease(Log().viewport(), Qt::LeftButton, {}, CellPoint(2, 2));
    EXPECT_EQ(Log().SelectedText(), QString::fromUtf8("irst line\n\t\xC3\xA9t\xC3\xA9 word_2 end\nla"));

    QTest::mouseDClick(Log().viewport(), Qt::LeftButton, {}, CellPoint(15, 1));
    EXPECT_EQ(Log().SelectedText(), "word_2");

    Log().SetSelection(second, second);
    QTest::keyClick(&Log(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Log().Caret(), second + 1);
    QTest::keyClick(&Log(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Log().SelectedText(), QString::fromUtf8("\xC3\xA9t\xC3\xA9 "));
    QTest::keyClick(&Log(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(Log().Caret(), second + 1);
    QTest::keyClick(&Log(), Qt::Key_Left);
    QTest::keyClick(&Log(), Qt::Key_Left);
    EXPECT_EQ(Log().Caret(), second - 1); // over the tab, then over the line break
    QTest::keyClick(&Log(), Qt::Key_Right);
    QTest::keyClick(&Log(), Qt::Key_Right);
    QTest::keyClick(&Log(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Log().SelectedText(), QString::fromUtf8("\xC3\xA9")); // one character, two bytes
}

TEST_F(RunLogCase, AutoscrollIsOffAndHiddenUntilToggled)
{
    EXPECT_FALSE(Parts(window).acToggleAutoScroll->isChecked());
    EXPECT_FALSE(Parts(window).acToggleAutoScroll->isVisible());
    window->LogStatus("Running...");
    std::string block;
    for (int i = 0; i < 200; ++i) block += "output line\r\n";

    // Off: the view stays where the user left it.
    window->AppendOutput(block);
    Log().verticalScrollBar()->setValue(50);
    window->AppendOutput(block);
    QApplication::processEvents();
    EXPECT_EQ(FirstVisibleLine(), 50);

    // The action's own trigger flips the state once, as the handler does.
    Parts(window).acToggleAutoScroll->trigger();
    EXPECT_TRUE(Parts(window).acToggleAutoScroll->isChecked());
    window->AppendOutput(block);
    QApplication::processEvents();
    EXPECT_TRUE(LastLineVisible()) << FirstVisibleLine() << " of " << LineCount();
    // An empty chunk does not scroll.
    Log().verticalScrollBar()->setValue(10);
    window->AppendOutput("");
    QApplication::processEvents();
    EXPECT_EQ(FirstVisibleLine(), 10);

    window->acToggleAutoScrollExecute();
    EXPECT_FALSE(Parts(window).acToggleAutoScroll->isChecked());
}

// Output of many megabytes, as a run writes it, goes in good part to the log's scratch file.
// Clicking on a line whose bytes are there, selecting from it into the newest output with the
// keys and copying with Ctrl+C give the bytes as they were written.
TEST_F(RunLogCase, SelectAndCopyFromTheSpilledOutputIntoTheNewest)
{
    Parts(window).Pages->setCurrentWidget(Parts(window).tsRun);
    window->LogStatus("Running...");
    // Numbered lines of varying length, so that a wrong line or offset shows; megabytes more
    // than the log keeps in memory.
    const size_t size = (TLogText::kDefaultMemoryBlocks + 4) * TLogText::kDefaultBlockBytes;
    std::string output;
    for (int i = 0; output.size() < size; ++i)
        output += "line " + std::to_string(i) + " " + std::string(static_cast<size_t>(i % 97), 'a' + static_cast<char>(i % 26)) + (i % 3 ? "\n" : "\r\n");
    for (size_t at = 0; at < output.size(); at += 65536) window->AppendOutput(std::string_view(output).substr(at, 65536));
    const size_t start = std::string("Running...\n").size();
    ASSERT_EQ(Log().Length(), start + output.size());

    // Line 1001 of the output lies in the first megabytes, long since spilled.
    const size_t lineAt = output.find("\nline 1000 ") + 1;
    const long row = 1001;
    Log().resize(600, 300);
    Log().verticalScrollBar()->setValue(static_cast<int>(row));
    QApplication::processEvents();
    ASSERT_EQ(FirstVisibleLine(), row);
    // What is drawn there is that line: a click on its sixth cell puts the caret there.
    QTest::mouseClick(Log().viewport(), Qt::LeftButton, {}, CellPoint(5, 0));
    EXPECT_EQ(Log().Caret(), start + lineAt + 5);
    EXPECT_GT(RowInk(1)[0].pixels, 0);
    QTest::keyClick(&Log(), Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Log().Caret(), Log().Length());

    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(&Log(), Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    ASSERT_EQ(static_cast<size_t>(copied.size()), output.size() - lineAt - 5);
    EXPECT_TRUE(copied.toStdString() == output.substr(lineAt + 5));
}

// One line longer than a scroll bar could count in pixels (2^31 / the cell width): the end of
// the line is still reached, by Ctrl+End and by the scroll bar dragged to its end, and a
// click there lands on its last characters.
TEST_F(RunLogCase, TheEndOfALineOfHundredsOfMegabytesIsReached)
{
    Parts(window).Pages->setCurrentWidget(Parts(window).tsRun);
    Log().resize(600, 300);
    const double cell = QFontMetricsF(QFontDatabase::systemFont(QFontDatabase::FixedFont)).horizontalAdvance(QLatin1Char('0'));
    const auto length = static_cast<size_t>(2147483648.0 / cell) + (4u << 20);
    const std::string chunk(4u << 20, 'a');
    for (size_t at = 0; at < length; at += chunk.size()) window->AppendOutput(std::string_view(chunk).substr(0, std::min(chunk.size(), length - at)));
    window->AppendOutput("END");
    ASSERT_EQ(Log().Length(), length + 3);
    QApplication::processEvents();

    Log().setFocus();
    QTest::keyClick(&Log(), Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    QTest::mouseClick(Log().viewport(), Qt::LeftButton, {}, QPoint(Log().viewport()->width() / 2, CellPoint(0, 0).y()));
    EXPECT_GT(Log().Caret(), length - 200) << "the view did not reach the line's end";
    EXPECT_LE(Log().Caret(), length + 3);
    EXPECT_TRUE(CaretDrawnInFirstRow()) << "no caret drawn near the line's end";

    Log().horizontalScrollBar()->setValue(0);
    QApplication::processEvents();
    QTest::mouseClick(Log().viewport(), Qt::LeftButton, {}, CellPoint(3, 0));
    EXPECT_EQ(Log().Caret(), 3u);
    EXPECT_TRUE(CaretDrawnInFirstRow()) << "no caret drawn at the line's start";
    Log().horizontalScrollBar()->setValue(Log().horizontalScrollBar()->maximum());
    QApplication::processEvents();
    QTest::mouseClick(Log().viewport(), Qt::LeftButton, {}, QPoint(Log().viewport()->width() - 20, CellPoint(0, 0).y()));
    EXPECT_GT(Log().Caret(), length - 20) << "the scroll bar's end is short of the line's end";
}

// The scratch file under the log cut short behind its back (another program, a failing
// disk), while a spilled part is on screen: the view draws that part blank without a crash,
// one red line gives the reason, and neither Copy nor "Save the log" hands out made-up bytes:
// the clipboard and the chosen file stay as they were, and the save says it failed.
TEST_F(RunLogCase, ADamagedScratchFileIsReportedAndNeverCopiedOrSaved)
{
    const std::string tmp = dir.File("tmp");
    std::filesystem::create_directories(tmp);
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string keptTmp = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", tmp.c_str(), 1);
    Parts(window).Pages->setCurrentWidget(Parts(window).tsRun);
    window->LogStatus("Running...");
    const size_t size = (TLogText::kDefaultMemoryBlocks + 4) * TLogText::kDefaultBlockBytes;
    std::string output;
    for (int i = 0; output.size() < size; ++i) output += "line " + std::to_string(i) + std::string(static_cast<size_t>(i % 97), 'x') + "\n";
    for (size_t at = 0; at < output.size(); at += 65536) window->AppendOutput(std::string_view(output).substr(at, 65536));
    Log().FinishSpills(); // the file damaged after the writes, not between them
    if (oldTmp) ::setenv("TMPDIR", keptTmp.c_str(), 1);
    else ::unsetenv("TMPDIR");
    const std::vector<int> scratch = ScratchDescriptorsIn(tmp);
    ASSERT_EQ(scratch.size(), 1u);
    ASSERT_EQ(::ftruncate(scratch[0], 0), 0);
    const size_t length = Log().Length();

    Log().resize(600, 300);
    Log().verticalScrollBar()->setValue(1001);
    Log().viewport()->repaint();
    QApplication::processEvents();
    Log().verticalScrollBar()->setValue(2001);
    Log().viewport()->repaint();
    QApplication::processEvents();
    const std::string message = UnreadableLogMessage(kScratchFileEndsEarly) + "\n";
    ASSERT_EQ(Log().Length(), length + message.size()) << "one red line, after the paint";
    EXPECT_EQ(Log().Text(length, Log().Length()), message);
    EXPECT_EQ(Log().StyleAt(length), TRunLog::StyleError);
    // The damaged rows show nothing (blank), the caret's row aside.
    for (const TRowInk& row : RowInk(3)) EXPECT_EQ(row.pixels, 0);

    Log().setFocus();
    Log().SetSelection(Log().LineStart(1001), length);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(&Log(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "before");

    const std::string saved = dir.File("saved.txt");
    WriteBytes(saved, "the old log\n");
    dialogs.fileAnswers.push_back(saved);
    Parts(window).acSaveLog->trigger();
    EXPECT_EQ(ReadBytes(saved), "the old log\n");
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QString::fromStdString("Cannot create file " + saved))) << dialogs.errors[0].toStdString();
    QApplication::processEvents();
    EXPECT_EQ(Log().Length(), length + message.size()) << "the reason is given once";
    // The newest output, still in memory, is copied as usual.
    Log().SetSelection(length - 10, length - 1);
    QTest::keyClick(&Log(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), output.substr(output.size() - 10, 9));
}

// Whether a line is a position line is judged from its first kilobytes: a reference at the
// start of a line of many megabytes is found (the line is not copied to find it, which froze
// the window and took the line's size again in memory), one far into a line is not looked
// for, and a column 0 after a colon (tools that count columns from 0) names the line.
TEST_F(RunLogCase, PositionLinesAreJudgedByTheirStart)
{
    Parts(window).Pages->setCurrentWidget(Parts(window).tsRun);
    Log().resize(600, 300);
    Log().AddRun("/tmp/~wl1A2B3.webl");
    window->LogStatus("Running...");
    const std::string megabytes(4u << 20, 'x');
    window->AppendOutput("/tmp/~wl1A2B3.webl:3:0: error ");
    for (int i = 0; i < 16; ++i) window->AppendOutput(megabytes);
    window->AppendOutput("\n" + std::string(kPositionLineBytes, 'y') + " ~wl1A2B3.webl:5: late\n");
    window->AppendOutput("~wl1A2B3.webl:7:0\n~wl1A2B3.webl:8:2: error\nplain\n");
    const std::size_t first = 1; // after "Running..."
    ASSERT_EQ(Log().LineCount(), first + 6);
    const struct {
        std::size_t line;
        std::optional<TSourcePosition> position;
    } rows[] = {{first, TSourcePosition {3, 0}}, {first + 1, std::nullopt}, {first + 2, TSourcePosition {7, 0}},
                {first + 3, TSourcePosition {8, 2}}, {first + 4, std::nullopt}};
    Log().verticalScrollBar()->setValue(0);
    Log().viewport()->repaint();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(Log().PositionOfLine(row.line), row.position);
        EXPECT_EQ(Log().IsUnderlined(row.line), row.position.has_value());
    }
}

// A selection beyond what the clipboard takes is refused with a notice in the status bar,
// and the clipboard keeps what it had; the log itself gains nothing. A smaller selection is
// copied as usual.
TEST_F(RunLogCase, CopyingMoreThanTheClipboardTakesIsRefusedWithANotice)
{
    window->LogStatus("Running...");
    const std::string chunk = std::string(65535, 'x') + "\n";
    for (size_t n = 0; n <= TRunLog::kMostCopyBytes; n += chunk.size()) window->AppendOutput(chunk);
    Log().setFocus();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    const size_t length = Log().Length();
    Log().SelectAll();
    QTest::keyClick(&Log(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    const QString notice = "The selection of " + QString::number((length + (1u << 20) - 1) >> 20)
        + " MB is too large to copy. At most 32 MB go to the clipboard.";
    EXPECT_EQ(StatusNotice(*Parts(window).sbMain), notice);
    EXPECT_EQ(Log().Length(), length);
    // The selection stays for the user to narrow; the window's Copy command refuses it too.
    EXPECT_EQ(Log().Anchor(), 0u);
    EXPECT_EQ(Log().Caret(), length);
    ClearStatusNotice(*Parts(window).sbMain, notice);
    Parts(window).EditCopy1->setEnabled(true);
    Parts(window).EditCopy1->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    EXPECT_EQ(StatusNotice(*Parts(window).sbMain), notice);
    EXPECT_EQ(Log().Length(), length);

    Log().SetSelection(length - 10, length - 2);
    QTest::keyClick(&Log(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "xxxxxxxx");
}

} // namespace
