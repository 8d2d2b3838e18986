// The run log's position lines with the real java and the stand-in engine: lines naming the
// run's copy or the document are underlined, a double-click or Enter on one shows the script
// at that line when the run's document is open and says which file it names otherwise, a
// double-click elsewhere still selects a word; and the log's Save (a large log with a bar and
// Cancel) and Clear.
#include "exec/RunFixture.h"

#include "util/ui/Application.h"
#include "util/ui/StatusNotice.h"

#include "util/FileSystem.h"
#include "support/MainWindowParts.h"

#include <QImage>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

using namespace runtest;

class RunLogPositions : public RunFixture {
protected:
    TRunLog& Log() { return *Parts(window).memoRun; }
    // The log line whose text contains what.
    std::size_t LineWith(std::string_view what)
    {
        for (std::size_t line = 0; line < Log().LineCount(); ++line)
            if (Log().Text(Log().LineStart(line), Log().LineEnd(line)).find(what) != std::string::npos) return line;
        ADD_FAILURE() << "no log line holds " << what << "\n" << Log().Bytes();
        return 0;
    }
    int RowHeight() { return Log().viewport()->height() / Log().LinesOnScreen(); }
    // A point inside the first character of the line, which must be on screen.
    QPoint PointOf(std::size_t line, int column = 0)
    {
        const long row = static_cast<long>(line) - Log().FirstVisibleLine();
        const double cell = QFontMetricsF(Log().FontOfStyle(TRunLog::StyleOutput)).horizontalAdvance(QLatin1Char('0'));
        return QPoint(2 + static_cast<int>((column + 0.5) * cell), static_cast<int>(row) * RowHeight() + RowHeight() / 2);
    }
    // The longest horizontal run of one ink colour on the line's row: an underline spans the
    // whole text, letters only a few pixels.
    int LongestInkRun(std::size_t line)
    {
        const QImage image = Log().viewport()->grab().toImage();
        const QRgb base = Log().palette().color(QPalette::Base).rgb();
        const int top = static_cast<int>(static_cast<long>(line) - Log().FirstVisibleLine()) * RowHeight();
        int longest = 0;
        for (int y = top; y < top + RowHeight() && y < image.height(); ++y)
            for (int x = 0, run = 0; x < image.width(); ++x) {
                run = image.pixel(x, y) != base && x > 0 && image.pixel(x, y) == image.pixel(x - 1, y) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        return longest;
    }
    int CellsWide(std::size_t line)
    {
        const double cell = QFontMetricsF(Log().FontOfStyle(TRunLog::StyleOutput)).horizontalAdvance(QLatin1Char('0'));
        return static_cast<int>(static_cast<double>(Log().LineEnd(line) - Log().LineStart(line)) * cell);
    }
};

TEST_F(RunLogPositions, APositionLineLeadsToItsLineOfTheScript)
{
    // 200 lines, so that line 150 lies out of view until the log leads there.
    std::string script = "#!where :150: unknown variable x\r\n#!out script.webl(7,4): warning\r\n#!out plain output\r\n"
                         "#!out other.webl:3: not ours\r\n";
    for (int n = 5; n <= 200; ++n) script += "// line " + std::to_string(n) + "\r\n";
    OpenScript(script, "script.webl");
    window->resize(700, 500);
    Run();
    ASSERT_TRUE(LogHas("Done.")) << Log().Bytes();
    const std::size_t copyLine = LineWith(":150: unknown variable x");
    const std::size_t documentLine = LineWith("script.webl(7,4)");
    const std::size_t plainLine = LineWith("plain output");
    const std::size_t otherLine = LineWith("other.webl:3");
    // The engine named its copy by the path it was given.
    EXPECT_EQ(Log().Text(Log().LineStart(copyLine), Log().LineEnd(copyLine)), window->TempSource() + ":150: unknown variable x");

    // Underlined: the position lines, not the others.
    Log().viewport()->repaint();
    const struct {
        const char* name;
        std::size_t line;
        bool underlined;
    } rows[] = {{"the copy", copyLine, true}, {"the document", documentLine, true},
                {"plain output", plainLine, false}, {"another file", otherLine, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Log().IsUnderlined(row.line), row.underlined);
        if (row.underlined) EXPECT_GE(LongestInkRun(row.line), CellsWide(row.line) - 2);
        else EXPECT_LT(LongestInkRun(row.line), CellsWide(row.line) / 2);
    }

    // A double-click on the copy's line: the Code page, the caret at the start of line 150,
    // and that line on screen.
    QTest::mouseDClick(Log().viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(copyLine, 3));
    EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsCode);
    EXPECT_EQ(Parts(window).edCode->CaretY(), 150);
    EXPECT_EQ(Parts(window).edCode->CaretX(), 1);
    const long first = Parts(window).edCode->firstVisibleLine();
    const long shown = Parts(window).edCode->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    EXPECT_LE(first, 149);
    EXPECT_GT(first + shown, 149);
    EXPECT_TRUE(Parts(window).edCode->hasFocus());

    // Enter with the log's caret on the document's line: line 7, column 4.
    Parts(window).Pages->setCurrentWidget(Parts(window).tsRun);
    Log().setFocus();
    Log().SetSelection(Log().LineStart(documentLine) + 2, Log().LineStart(documentLine) + 2);
    QTest::keyClick(&Log(), Qt::Key_Return);
    EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsCode);
    EXPECT_EQ(Parts(window).edCode->CaretY(), 7);
    EXPECT_EQ(Parts(window).edCode->CaretX(), 4);

    // Elsewhere a double-click selects the word, and Enter does nothing; the page stays.
    Parts(window).Pages->setCurrentWidget(Parts(window).tsRun);
    for (const std::size_t line : {plainLine, otherLine}) {
        QTest::mouseDClick(Log().viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(line, 1));
        EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsRun);
        QTest::keyClick(&Log(), Qt::Key_Return);
        EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsRun);
    }
    EXPECT_EQ(Log().SelectedText(), QStringLiteral("other"));
}

// A position line that arrives in pieces is underlined once it is finished; saving the
// document under another name makes that name's lines position lines.
TEST_F(RunLogPositions, FinishedLinesAndRenamedDocuments)
{
    OpenScript("#!nonl script.webl:2\r\n#!sleep 50\r\n#!out : error\r\n#!out renamed.webl:3: error\r\n", "script.webl");
    Run();
    const std::size_t line = LineWith("script.webl:2: error");
    const std::size_t renamedLine = LineWith("renamed.webl:3");
    Log().viewport()->repaint();
    EXPECT_TRUE(Log().IsUnderlined(line));
    EXPECT_FALSE(Log().IsUnderlined(renamedLine));
    dialogs.fileAnswers.push_back(dir.File("renamed.webl"));
    window->SaveFileAsExecute();
    ASSERT_EQ(window->FileName(), dir.File("renamed.webl"));
    Log().viewport()->repaint();
    EXPECT_TRUE(Log().IsUnderlined(renamedLine));
    EXPECT_FALSE(Log().IsUnderlined(line));
    EXPECT_EQ(Log().PositionOfLine(renamedLine), (TSourcePosition {3, 0}));
    // Renamed, it is still the document the run ran: its lines lead into it.
    Log().setFocus();
    Log().SetSelection(Log().LineStart(renamedLine), Log().LineStart(renamedLine));
    QTest::keyClick(&Log(), Qt::Key_Return);
    EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsCode);
    EXPECT_EQ(Parts(window).edCode->CaretY(), 3);
}

// A run's position lines lead only into the document that run started from. After another
// file is opened (or New), they lead nowhere and say which file they name; opening that file
// again makes them lead into it.
TEST_F(RunLogPositions, AnEarlierRunsLinesLeadOnlyIntoItsOwnDocument)
{
    std::string script = "#!where :150: unknown variable x\r\n#!out script.webl(7,4): warning\r\n";
    for (int n = 3; n <= 200; ++n) script += "// line " + std::to_string(n) + "\r\n";
    const std::string scriptPath = OpenScript(script, "script.webl");
    window->resize(700, 500);
    Run();
    const std::size_t copyLine = LineWith(":150: unknown variable x");
    const std::size_t documentLine = LineWith("script.webl(7,4)");

    // Another file of 300 lines, as long as the lines named: a wrong jump would land.
    std::string other;
    for (int n = 1; n <= 300; ++n) other += "other " + std::to_string(n) + "\r\n";
    const std::string otherPath = dir.File("other.webl");
    WriteBytes(otherPath, other);
    Parts(window).Pages->setCurrentWidget(Parts(window).tsRun);
    dialogs.fileAnswers.push_back(otherPath);
    Parts(window).LoadFile->trigger();
    ASSERT_EQ(window->FileName(), otherPath);
    Parts(window).edCode->SetCaretXY(1, 1);

    const std::string elsewhere = "This line refers to line %1 of " + scriptPath + ", which is not the open document.";
    const struct {
        const char* name;
        std::size_t line;
        int lineNumber;
        bool byKey;
    } rows[] = {{"the copy, double-click", copyLine, 150, false}, {"the copy, Enter", copyLine, 150, true},
                {"the document's name, double-click", documentLine, 7, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Parts(window).Pages->setCurrentWidget(Parts(window).tsRun);
        Log().viewport()->repaint();
        EXPECT_TRUE(Log().IsUnderlined(row.line));
        if (row.byKey) {
            Log().setFocus();
            Log().SetSelection(Log().LineStart(row.line), Log().LineStart(row.line));
            QTest::keyClick(&Log(), Qt::Key_Return);
        } else {
            QTest::mouseDClick(Log().viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(row.line, 3));
        }
        EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsRun);
        EXPECT_EQ(Parts(window).edCode->CaretY(), 1);
        EXPECT_EQ(window->FileName(), otherPath);
        EXPECT_EQ(StatusNotice(*Parts(window).sbMain), FromBytes(elsewhere).arg(row.lineNumber));
        ClearStatusNotice(*Parts(window).sbMain, StatusNotice(*Parts(window).sbMain));
    }

    // The file opened again (from the recent list): the lines lead into it once more.
    window->MRUManager1Click(scriptPath);
    ASSERT_EQ(window->FileName(), scriptPath);
    Parts(window).Pages->setCurrentWidget(Parts(window).tsRun);
    QTest::mouseDClick(Log().viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(copyLine, 3));
    EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsCode);
    EXPECT_EQ(Parts(window).edCode->CaretY(), 150);
    EXPECT_EQ(StatusNotice(*Parts(window).sbMain), "");
}

// A run of an unnamed document: its lines lead into it while it is open, also once it is
// saved, and nowhere after New has put another unnamed text in its place.
TEST_F(RunLogPositions, AnUnnamedRunsLinesLeadNowhereAfterNew)
{
    window->NewFileExecute();
    Type("#!where :2: oops");
    QTest::keyClick(Parts(window).edCode, Qt::Key_Return);
    Type("second line");
    Run();
    ASSERT_TRUE(LogHas("Done.")) << Log().Bytes();
    const std::size_t line = LineWith(":2: oops");
    QTest::mouseDClick(Log().viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(line, 3));
    EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsCode);
    EXPECT_EQ(Parts(window).edCode->CaretY(), 2);

    dialogs.messageAnswers.push_back(TMsgResult::No); // the edits are not saved
    window->NewFileExecute();
    Parts(window).Pages->setCurrentWidget(Parts(window).tsRun);
    QTest::mouseDClick(Log().viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(line, 3));
    EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsRun);
    EXPECT_EQ(StatusNotice(*Parts(window).sbMain), "This line refers to line 2 of an unnamed script that is no longer open.");
}

// F4 and Shift+F4 from anywhere in the window: the next and previous position line, the first
// F4 after a run going to that run's first; each shows its line of the script, gets the log's
// caret and is scrolled into view in the log; at either end the keys leave everything as it is.
TEST_F(RunLogPositions, F4AndShiftF4StepThroughThePositionLines)
{
    std::string script = "#!out script.webl(20): first\r\n";
    for (int n = 0; n < 60; ++n) script += "#!out plain " + std::to_string(n) + "\r\n";
    script += "#!out script.webl(80,3): second\r\n";
    for (int n = 60; n < 120; ++n) script += "#!out plain " + std::to_string(n) + "\r\n";
    script += "#!where :150: third\r\n#!out plain end\r\n";
    while (std::count(script.begin(), script.end(), '\n') < 200) script += "// filler\r\n";
    OpenScript(script, "script.webl");
    window->resize(700, 500);
    Run();
    Run(); // the second run's lines come after the first's
    // The log's position lines in order: three of the first run, three of the second.
    std::vector<std::size_t> lines;
    for (std::size_t line = 0; line + 1 < Log().LineCount(); ++line)
        if (Log().PositionOfLine(line)) lines.push_back(line);
    ASSERT_EQ(lines.size(), 6u) << Log().Bytes();
    const int scriptLines[] = {20, 80, 150, 20, 80, 150};

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Parts(window).Pages->setCurrentWidget(Parts(window).tsRun);
    Log().setFocus();
    Log().verticalScrollBar()->setValue(0);
    const auto press = [&](Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, modifiers);
    };
    const auto expectAt = [&](std::size_t index) {
        EXPECT_EQ(Log().Caret(), Log().LineStart(lines[index]));
        EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsCode);
        EXPECT_EQ(Parts(window).edCode->CaretY(), scriptLines[index]);
        const long first = Log().FirstVisibleLine();
        EXPECT_LE(first, static_cast<long>(lines[index]));
        EXPECT_GT(first + Log().LinesOnScreen(), static_cast<long>(lines[index]));
    };
    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        std::size_t to;
    } steps[] = {
        {"F4 starts at the last run's first", Qt::NoModifier, 3},
        {"F4", Qt::NoModifier, 4},
        {"F4 to the last", Qt::NoModifier, 5},
        {"Shift+F4", Qt::ShiftModifier, 4},
        {"Shift+F4", Qt::ShiftModifier, 3},
        {"Shift+F4 into the first run", Qt::ShiftModifier, 2},
        {"Shift+F4", Qt::ShiftModifier, 1},
        {"Shift+F4 to the first", Qt::ShiftModifier, 0},
        {"F4 again", Qt::NoModifier, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        press(step.modifiers);
        expectAt(step.to);
    }

    // At either end nothing moves: neither the script's caret nor the log's.
    const struct {
        const char* name;
        Qt::KeyboardModifiers toEnd, past;
        std::size_t end;
    } ends[] = {{"first", Qt::ShiftModifier, Qt::ShiftModifier, 0}, {"last", Qt::NoModifier, Qt::NoModifier, 5}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        for (int n = 0; n < 6; ++n) press(end.toEnd);
        expectAt(end.end);
        Parts(window).edCode->setCursorPosition(0, 0);
        const int value = Log().verticalScrollBar()->value();
        Log().verticalScrollBar()->setValue(value == 0 ? 1 : 0);
        const int moved = Log().verticalScrollBar()->value();
        press(end.past);
        EXPECT_EQ(Parts(window).edCode->CaretY(), 1);
        EXPECT_EQ(Log().Caret(), Log().LineStart(lines[end.end]));
        EXPECT_EQ(Log().verticalScrollBar()->value(), moved);
    }

    // A new run: the next F4 starts at its first position line.
    Run();
    Parts(window).edCode->setCursorPosition(0, 0);
    press(Qt::NoModifier);
    std::size_t third = 0;
    for (std::size_t line = Log().LineCount() - 1; line-- > lines.back() + 1;)
        if (Log().PositionOfLine(line)) third = line;
    ASSERT_GT(third, lines.back());
    EXPECT_EQ(Log().Caret(), Log().LineStart(third));
    EXPECT_EQ(Parts(window).edCode->CaretY(), 20);

    // Clear: nothing to go to.
    window->acClearLogExecute();
    Parts(window).edCode->setCursorPosition(0, 0);
    press(Qt::NoModifier);
    press(Qt::ShiftModifier);
    EXPECT_EQ(Parts(window).edCode->CaretY(), 1);
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(RunLogPositions, TheContextMenuSavesAndClearsTheLog)
{
    // The menu's items, read while it is open.
    QStringList items;
    QTimer::singleShot(100, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                if (!action->isSeparator()) items << action->text();
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), Log().viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(Log().viewport(), &event);
    EXPECT_EQ(items, (QStringList {"&Copy", "Select &All", "Next position line", "Previous position line",
                                   QStringLiteral("Save the log\u2026"), "Clear log"}));

    // During a run Clear is disabled and does nothing; Save writes what is there so far.
    OpenScript("#!out started\r\n#!err to stderr\r\n#!hold\r\n");
    const std::string during = dir.File("during.txt");
    Then([&] { return LogHas("to stderr"); }, [&] {
        EXPECT_FALSE(Parts(window).acClearLog->isEnabled());
        window->acClearLogExecute();
        EXPECT_TRUE(LogHas("started"));
        dialogs.fileAnswers.push_back(during);
        Parts(window).acSaveLog->trigger();
        Parts(window).StopProg->trigger();
    });
    Run();
    EXPECT_EQ(ReadBytes(during), "Running...\nstarted\nto stderr\n");
    EXPECT_TRUE(Parts(window).acClearLog->isEnabled());

    // After the run: Save writes every byte as shown, over an existing file; Cancel writes nothing.
    const std::string after = dir.File("after.txt");
    WriteBytes(after, "old content that is longer than the log");
    dialogs.fileAnswers.push_back(after);
    Parts(window).acSaveLog->trigger();
    EXPECT_EQ(ReadBytes(after), Log().Bytes());
    EXPECT_TRUE(Log().Bytes().ends_with("Done.\n")) << Log().Bytes();
    ASSERT_EQ(dialogs.fileDialogs.size(), 2u);
    EXPECT_TRUE(dialogs.fileDialogs.back().overwritePrompt);
    dialogs.fileAnswers.push_back(std::nullopt);
    Parts(window).acSaveLog->trigger();
    EXPECT_EQ(ReadBytes(after), Log().Bytes());
    // A folder that cannot take the file: the error box, nothing else changes.
    dialogs.fileAnswers.push_back(dir.File("no such folder/log.txt"));
    Parts(window).acSaveLog->trigger();
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the save's wait cursor stayed";

    // Clear empties the log; the next run writes into it as into a fresh one.
    Parts(window).acClearLog->trigger();
    EXPECT_EQ(Log().Length(), 0u);
    EXPECT_EQ(Log().LineCount(), 1u);
    EXPECT_EQ(Log().Caret(), 0u);
    EXPECT_EQ(Log().verticalScrollBar()->maximum(), 0);
    OpenScript("#!out again\r\n");
    Run();
    EXPECT_EQ(Log().Bytes(), "Running...\nagain\nDone.\n");
    EXPECT_EQ(Log().StyleAt(0), TRunLog::StyleStatus);
    EXPECT_EQ(Log().StyleAt(11), TRunLog::StyleOutput);
}

// A log of tens of megabytes is saved with a bar and Cancel. Cancel, given in any of the
// ways a user has, leaves the file as it was (replaced by a new file, written in place, or
// not there yet) and nothing else in its folder; a save left to finish writes the whole log.
TEST_F(RunLogPositions, SavingALargeLogShowsProgressAndCancelLeavesTheFileAsItWas)
{
    window->LogStatus("Running...");
    std::string chunk;
    for (int i = 0; chunk.size() < (1u << 20); ++i) chunk += "output line " + std::to_string(i) + "\n";
    while (Log().Length() < (40u << 20)) window->AppendOutput(chunk);
    const std::string folder = dir.File("saves");
    std::filesystem::create_directories(folder);
    const auto listing = [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
        return names;
    };

    // Watches the box while the save serves events; once its bar has moved, cancels it as
    // the row says.
    enum class TCancel { None, Button, EscapeKey, CloseBox };
    struct TWatch {
        bool seen = false;
        int most = 0;
        bool cancelled = false;
    };
    const auto save = [&](const std::string& file, TCancel how) {
        TWatch watch;
        QTimer watcher;
        watcher.setInterval(0);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* box = window->findChild<QProgressDialog*>(QStringLiteral("SaveProgress"));
            if (!box || !box->isVisible()) return;
            watch.seen = true;
            watch.most = std::max(watch.most, box->value());
            if (how == TCancel::None || watch.cancelled || box->value() == 0) return;
            watch.cancelled = true;
            switch (how) {
            case TCancel::Button: QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton); break;
            case TCancel::EscapeKey: QTest::keyClick(box, Qt::Key_Escape); break;
            case TCancel::CloseBox: box->close(); break;
            case TCancel::None: break;
            }
        });
        watcher.start();
        dialogs.fileAnswers.push_back(file);
        Parts(window).acSaveLog->trigger();
        watcher.stop();
        auto* box = window->findChild<QProgressDialog*>(QStringLiteral("SaveProgress"));
        EXPECT_TRUE(!box || !box->isVisible()) << "the box stayed";
        return watch;
    };

    const std::string old = "the log saved before\n";
    const struct {
        const char* name;
        const char* file;
        bool exists;
        const char* secondName; // a hard link: the file is written in place
        TCancel how;
    } rows[] = {{"replaced by a new file, Cancel clicked", "replaced.txt", true, nullptr, TCancel::Button},
                {"written in place, Escape pressed", "in-place.txt", true, "second name.txt", TCancel::EscapeKey},
                {"not there yet, the box closed", "new.txt", false, nullptr, TCancel::CloseBox}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = folder + "/" + row.file;
        if (row.exists) WriteBytes(file, old);
        if (row.secondName) std::filesystem::create_hard_link(file, folder + "/" + row.secondName);
        const auto before = listing();
        const TWatch watch = save(file, row.how);
        EXPECT_TRUE(watch.seen) << "no progress shown";
        EXPECT_TRUE(watch.cancelled);
        if (row.exists) EXPECT_EQ(ReadBytes(file), old);
        else EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(listing(), before) << "something was left in the folder";
        EXPECT_EQ(StatusNotice(*Parts(window).sbMain), "The log was not saved.");
        EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();
        ClearStatusNotice(*Parts(window).sbMain, StatusNotice(*Parts(window).sbMain));
    }

    // Left to finish, over an existing file: the bar runs to its end, and the file holds
    // every byte of the log.
    const std::string whole = folder + "/whole.txt";
    WriteBytes(whole, old);
    const TWatch watch = save(whole, TCancel::None);
    EXPECT_TRUE(watch.seen);
    EXPECT_EQ(watch.most, 1000);
    EXPECT_TRUE(ReadBytes(whole) == Log().Bytes()) << "the saved log differs";
    EXPECT_EQ(StatusNotice(*Parts(window).sbMain), "");
    EXPECT_TRUE(dialogs.errors.empty());
}

} // namespace
