// The run log as the window writes it: status and error lines with their styles, output
// that always extends the last line, the NUL rule, typing discarded, selecting and
// scrolling, and the autoscroll switch.
#include "support/MainWindowFixture.h"

#include "exec/RunLog.h"

#include <QAction>
#include <QScrollBar>
#include <QTabWidget>

namespace {

class RunLogCase : public MainWindowFixture {
protected:
    TRunLog& Log() { return *window->memoRun; }
    long Send(unsigned int message, unsigned long w = 0, long l = 0) { return Log().SendScintilla(message, w, l); }
    long FirstVisibleLine() { return Send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE); }
    long LineCount() { return Send(QsciScintillaBase::SCI_GETLINECOUNT); }
    bool LastLineVisible()
    {
        return FirstVisibleLine() + Send(QsciScintillaBase::SCI_LINESONSCREEN) >= LineCount() - 1;
    }
    // The style of every character, one letter each: o output, s status, e error.
    std::string Styles()
    {
        std::string s;
        const long n = Send(QsciScintillaBase::SCI_GETLENGTH);
        for (long i = 0; i < n; ++i) s += "ose"[Log().StyleAt(i)];
        return s;
    }
};

TEST_F(RunLogCase, StatusAndErrorLinesBringTheRunPageAndCarryTheirStyles)
{
    window->Pages->setCurrentWidget(window->tsCode);
    window->LogStatus("Running...");
    EXPECT_EQ(window->Pages->currentWidget(), window->tsRun);
    window->AppendOutput("out");
    window->Pages->setCurrentWidget(window->tsParams);
    window->LogError("bad");
    EXPECT_EQ(window->Pages->currentWidget(), window->tsRun);
    window->LogStatus("Done.");
    // Each status or error line is followed by an empty regular line; output never continues it.
    EXPECT_EQ(Log().Bytes(), "Running...\nout\nbad\nDone.\n");
    EXPECT_EQ(Styles(), "ssssssssss" "ooooo" "eee" "o" "sssss" "o");

    const auto fore = [&](int style) { return Send(QsciScintillaBase::SCI_STYLEGETFORE, static_cast<unsigned long>(style)); };
    const auto bold = [&](int style) { return Send(QsciScintillaBase::SCI_STYLEGETBOLD, static_cast<unsigned long>(style)); };
    EXPECT_EQ(fore(TRunLog::StyleStatus), 0x008000); // Scintilla colours are 0xBBGGRR
    EXPECT_EQ(fore(TRunLog::StyleError), 0x0000FF);
    EXPECT_EQ(bold(TRunLog::StyleStatus), 1);
    EXPECT_EQ(bold(TRunLog::StyleError), 1);
    EXPECT_EQ(bold(TRunLog::StyleOutput), 0);
    const QColor text = Log().palette().color(QPalette::Text);
    EXPECT_EQ(fore(TRunLog::StyleOutput), text.red() | text.green() << 8 | text.blue() << 16);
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

TEST_F(RunLogCase, ChunksStopAtTheirFirstNulAndEmptyChunksChangeNothing)
{
    window->LogStatus("Running...");
    Send(QsciScintillaBase::SCI_GOTOPOS, 3);
    const long caret = Send(QsciScintillaBase::SCI_GETCURRENTPOS);
    window->AppendOutput(std::string_view("", 0));
    window->AppendOutput(std::string_view("\0abc", 4));
    EXPECT_EQ(Log().Bytes(), "Running...\n");
    window->AppendOutput(std::string_view("ab\0cd", 5));
    window->AppendOutput(std::string_view("ef\n", 3));
    EXPECT_EQ(Log().Bytes(), "Running...\nabef\n");
    EXPECT_EQ(Send(QsciScintillaBase::SCI_GETCURRENTPOS), caret); // appending never moves the caret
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

    Send(QsciScintillaBase::SCI_GOTOPOS, 0);
    QTest::keyClick(&Log(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&Log(), Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Log().selectedText(), "Running...\nline 0");
    QTest::keyClick(&Log(), Qt::Key_PageDown);
    QTest::keyClick(&Log(), Qt::Key_PageDown);
    EXPECT_GT(FirstVisibleLine(), 0);
    Log().verticalScrollBar()->setValue(100);
    EXPECT_EQ(FirstVisibleLine(), 100);
}

TEST_F(RunLogCase, AutoscrollIsOffAndHiddenUntilToggled)
{
    EXPECT_FALSE(window->acToggleAutoScroll->isChecked());
    EXPECT_FALSE(window->acToggleAutoScroll->isVisible());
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
    window->acToggleAutoScroll->trigger();
    EXPECT_TRUE(window->acToggleAutoScroll->isChecked());
    window->AppendOutput(block);
    QApplication::processEvents();
    EXPECT_TRUE(LastLineVisible()) << FirstVisibleLine() << " of " << LineCount();
    // An empty chunk does not scroll.
    Log().verticalScrollBar()->setValue(10);
    window->AppendOutput("");
    QApplication::processEvents();
    EXPECT_EQ(FirstVisibleLine(), 10);

    window->acToggleAutoScrollExecute();
    EXPECT_FALSE(window->acToggleAutoScroll->isChecked());
}

} // namespace
