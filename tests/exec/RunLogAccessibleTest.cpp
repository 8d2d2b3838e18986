// The run log as the accessibility framework sees it inside the program: the interface Qt
// hands to a screen reader's bridge, with its text by UTF-16 offsets over a log longer than a
// checkpoint stride, lines, caret and selection both ways, and a clear. (The notices of
// changes go out only while a bridge is active; the AT-SPI test has one.)
#include "exec/ui/RunLog.h"

#include <QAccessible>
#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(RunLogAccessible, TextByCharacterOffsetsLinesCaretSelectionAndClear)
{
    TRunLog log;
    log.resize(400, 200);
    log.show();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&log);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), "Run log");
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_TRUE(iface->state().readOnly);
    EXPECT_TRUE(iface->state().multiLine);
    QAccessibleTextInterface* text = iface->textInterface();
    ASSERT_NE(text, nullptr);

    // A status line, then output of more than one checkpoint stride with characters of two,
    // three and four bytes (the last one two units), appended in pieces that split them.
    log.AddStatusLine("Running...", TRunLog::StyleStatus);
    std::string output;
    QString expected = "Running...\n";
    const int outputStart = expected.size();
    for (int i = 0; i < 3000; ++i) {
        output += "line " + std::to_string(i) + " caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\n";
        expected += QString("line %1 caf\u00E9 \u20AC ").arg(i) + QString::fromUtf8("\xF0\x9F\x98\x80") + "\n";
    }
    for (size_t at = 0; at < output.size(); at += 7) log.AppendOutput(std::string_view(output).substr(at, 7));
    ASSERT_GT(output.size(), TLogCharOffsets::kDefaultStride);

    EXPECT_EQ(text->characterCount(), expected.size());
    EXPECT_EQ(text->text(0, -1), expected);
    const int line2999 = expected.indexOf("line 2999 ");
    EXPECT_EQ(text->text(line2999, line2999 + 14), "line 2999 caf\u00E9");
    int start = -1, end = -1;
    EXPECT_EQ(text->textAtOffset(line2999 + 3, QAccessible::LineBoundary, &start, &end),
              expected.mid(line2999, expected.indexOf('\n', line2999) + 1 - line2999));
    EXPECT_EQ(start, line2999);
    EXPECT_EQ(text->textBeforeOffset(outputStart, QAccessible::LineBoundary, &start, &end), "Running...\n");
    EXPECT_EQ(start, 0);

    // Caret and selection, both ways.
    text->setCursorPosition(line2999 + 5);
    EXPECT_EQ(text->cursorPosition(), line2999 + 5);
    EXPECT_EQ(log.Caret(), output.size() - output.substr(output.rfind("line 2999 ")).size() + log.LineStart(1) + 5);
    text->addSelection(line2999, line2999 + 4);
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(line2999, line2999 + 4));
    EXPECT_EQ(log.SelectedText(), "line");
    log.SetSelection(log.LineStart(1), log.LineStart(1) + 4); // from the log's side
    text->selection(0, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(outputStart, outputStart + 4));

    // After a clear, offsets start again from nothing.
    log.Clear();
    EXPECT_EQ(text->characterCount(), 0);
    log.AppendOutput("\xF0\x9F\x98\x80!");
    EXPECT_EQ(text->characterCount(), 3);
    EXPECT_EQ(text->text(2, 3), "!");
}

} // namespace
