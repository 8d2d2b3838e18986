// FindText and Find next on the real window: what gets selected, where the caret goes, what
// stays untouched when nothing is found, and F3 from a page other than Code.
#include "support/MainWindowFixture.h"
#include "support/MainWindowParts.h"

#include <QAction>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Anchor and caret of the editor's selection, 1-based columns and lines.
struct TBlock {
    int anchorColumn, anchorLine, caretColumn, caretLine;
    bool operator==(const TBlock&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TBlock& b)
{
    return os << "anchor " << b.anchorColumn << ":" << b.anchorLine << " caret " << b.caretColumn << ":" << b.caretLine;
}

class FindText : public MainWindowFixture {
protected:
    TBlock Block() const
    {
        TmwCustomEdit* edit = Parts(window).edCode;
        const auto at = [&](long pos) {
            const long line = edit->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
            const long start = edit->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
            return std::pair<int, int>{static_cast<int>(pos - start + 1), static_cast<int>(line + 1)};
        };
        const auto [ac, al] = at(edit->SendScintilla(QsciScintillaBase::SCI_GETANCHOR));
        const auto [cc, cl] = at(edit->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
        return {ac, al, cc, cl};
    }
    void SetBlock(const TBlock& b)
    {
        Parts(window).edCode->SetBlockBegin(b.anchorColumn, b.anchorLine);
        Parts(window).edCode->SetBlockEnd(b.caretColumn, b.caretLine);
    }
    int TopLine() const { return Parts(window).edCode->firstVisibleLine(); }
};

// One search each: the script, the state before, the call, and the state after. A row
// whose search finds nothing expects the block it started with.
TEST_F(FindText, SelectsTheFirstOccurrenceFromTheStartPosition)
{
    struct TRow {
        const char* name;
        const char* file;
        TBlock before;
        const char* text;
        int startColumn, startLine;
        bool found;
        TBlock after;
        const char* selected;
    };
    const TBlock none {2, 1, 2, 1};
    const TRow rows[] = {
        {"from the top, first of two in a line", "Foo foo\r\nFOO\r\n", none, "foo", 0, 0, true, {1, 1, 4, 1}, "Foo"},
        {"the second in the line is never taken", "Foo foo\r\nFOO\r\n", none, "foo", 2, 0, true, {1, 2, 4, 2}, "FOO"},
        {"at the caret column", "xx foo\r\nfoo\r\n", none, "foo", 4, 0, true, {4, 1, 7, 1}, "foo"},
        {"one right of it moves on", "xx foo\r\nab\r\nfoo\r\n", none, "foo", 5, 0, true, {1, 3, 4, 3}, "foo"},
        {"behind the last occurrence", "foo\r\nbar\r\n", {1, 1, 4, 1}, "foo", 4, 0, false, {1, 1, 4, 1}, "foo"},
        {"start column 1 or less sets no limit", "a foo\r\n", none, "FOO", -7, 0, true, {3, 1, 6, 1}, "foo"},
        {"start on a later line", "foo\r\nfoo\r\n", none, "foo", 0, 1, true, {1, 2, 4, 2}, "foo"},
        {"a trailing blank must be there", "foo\r\nfoo bar\r\n", none, "foo ", 0, 0, true, {1, 2, 5, 2}, "foo "},
        {"lower finds upper", "xAx\r\n", none, "a", 0, 0, true, {2, 1, 3, 1}, "A"},
        {"upper finds lower", "xax\r\n", none, "A", 0, 0, true, {2, 1, 3, 1}, "a"},
        // The editor holds UTF-8 here: e acute is C3 A9, E acute C3 89. Only a-z fold.
        {"e acute skips E acute", "\xC3\x89t\xC3\xA9\r\n", none, "\xC3\xA9", 0, 0, true, {4, 1, 6, 1}, "\xC3\xA9"},
        {"E acute not found in e acute", "\xC3\xA9t\xC3\xA9\r\n", none, "\xC3\x89", 0, 0, false, none, ""},
        {"empty string", "foo\r\n", none, "", 0, 0, false, none, ""},
        {"longer than every line", "foo\r\n", none, "foofoo", 0, 0, false, none, ""},
        {"start line past the end", "foo\r\nfoo\r\n", none, "foo", 0, 2, false, none, ""},
        {"no match across a line break", "fo\r\no\r\n", none, "foo", 0, 0, false, none, ""},
        {"no wrap to the first line", "foo\r\nbar\r\n", none, "foo", 0, 1, false, none, ""},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        Parts(window).edCode->SetFileBytes(row.file);
        SetBlock(row.before);
        window->FindText("stale", 0, 0);
        EXPECT_EQ(window->FindText(row.text, row.startColumn, row.startLine), row.found);
        EXPECT_EQ(Block(), row.after);
        EXPECT_EQ(Parts(window).edCode->SelText(), row.selected);
        EXPECT_EQ(window->SearchText(), row.text); // replaced on every call, as typed
    }
}

TEST_F(FindText, ScrollsTheFoundTextIntoViewOnlyWhenFound)
{
    std::string file;
    for (int i = 1; i <= 400; ++i) file += (i == 300 ? "  needle\r\n" : "hay " + std::to_string(i) + "\r\n");
    Parts(window).Pages->setCurrentWidget(Parts(window).tsCode);
    Parts(window).edCode->SetFileBytes(file);
    QApplication::processEvents();
    const int visible = Parts(window).edCode->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    ASSERT_GT(visible, 5);
    ASSERT_LT(visible, 290);

    EXPECT_FALSE(window->FindText("thread", 0, 0));
    EXPECT_EQ(TopLine(), 0);
    EXPECT_TRUE(window->FindText("NEEDLE", 0, 0));
    EXPECT_EQ(Block(), (TBlock{3, 300, 9, 300}));
    const int top = TopLine();
    EXPECT_EQ(top, 300 - visible); // scrolled just enough: the found line is the last one shown
    // Found again where it is already visible: no scrolling.
    Parts(window).edCode->SetCaretXY(1, 300);
    EXPECT_TRUE(window->FindText("needle", 0, 299));
    EXPECT_EQ(TopLine(), top);
    // Nothing found: the view stays, even with the caret out of sight.
    Parts(window).edCode->setFirstVisibleLine(100);
    EXPECT_FALSE(window->FindText("needle", 10, 299));
    EXPECT_EQ(TopLine(), 100);
}

// The quick search selects the first "foo", F3 then the next line's; the second occurrence
// in line 1 is never selected, and F3 behind the last occurrence changes nothing.
TEST_F(FindText, FindNextStepsFromLineToLineWithoutChangingThePage)
{
    Parts(window).edCode->SetFileBytes("Foo foo\r\nFOO\r\nbar\r\n");
    Parts(window).Pages->setCurrentWidget(Parts(window).tsRun);
    Parts(window).Pages->tabBar()->setFocus();
    QApplication::processEvents();

    window->FindText("foo", 0, 0);
    EXPECT_EQ(Block(), (TBlock{1, 1, 4, 1}));
    QTest::keyClick(Parts(window).Pages->tabBar(), Qt::Key_F3);
    EXPECT_EQ(Block(), (TBlock{1, 2, 4, 2}));
    EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsRun);
    const int top = TopLine();
    QTest::keyClick(Parts(window).Pages->tabBar(), Qt::Key_F3);
    EXPECT_EQ(Block(), (TBlock{1, 2, 4, 2}));
    EXPECT_EQ(TopLine(), top);
    EXPECT_FALSE(window->QuickSearch()->isVisible());

    // From the Configuration page too, and from inside the editor.
    Parts(window).Pages->setCurrentWidget(Parts(window).tsParams);
    Parts(window).edCode->SetCaretXY(1, 1);
    Parts(window).edHTTPHost->setFocus();
    QTest::keyClick(Parts(window).edHTTPHost, Qt::Key_F3);
    EXPECT_EQ(Block(), (TBlock{1, 1, 4, 1}));
    EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsParams);
    Parts(window).Pages->setCurrentWidget(Parts(window).tsCode);
    Parts(window).edCode->setFocus();
    QTest::keyClick(Parts(window).edCode, Qt::Key_F3);
    EXPECT_EQ(Block(), (TBlock{1, 2, 4, 2}));
}

TEST_F(FindText, FindNextWithNothingSearchedBringsUpTheQuickSearch)
{
    Parts(window).edCode->SetFileBytes("foo\r\n");
    Parts(window).Pages->setCurrentWidget(Parts(window).tsRun);
    const TBlock before = Block();
    QTest::keyClick(window.get(), Qt::Key_F3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return quickSearch->isVisible(); }, 5000));
    EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsCode);
    EXPECT_EQ(Block(), before);
    EXPECT_EQ(window->SearchText(), "");
}

// Shift+F3 mirrors F3: towards the top from the caret, the last occurrence of each line (a-z
// in either case), the caret before the match so that the next press steps up a line.
TEST_F(FindText, FindBackStepsUpFromLineToLine)
{
    Parts(window).edCode->SetFileBytes("foo FOO\r\nbar\r\nxfOo foo\r\nfoo\r\n");
    Parts(window).Pages->setCurrentWidget(Parts(window).tsRun);
    Parts(window).Pages->tabBar()->setFocus();
    QApplication::processEvents();
    // Nothing searched yet: the quick search comes up, as with F3.
    QTest::keyClick(Parts(window).Pages->tabBar(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return quickSearch->isVisible(); }, 5000));
    quickSearch->hide();

    window->FindText("foo", 0, 0);
    Parts(window).edCode->SetCaretXY(4, 4); // behind the last line's foo
    Parts(window).Pages->setCurrentWidget(Parts(window).tsRun);
    Parts(window).Pages->tabBar()->setFocus();
    const TBlock steps[] = {{4, 4, 1, 4}, {9, 3, 6, 3}, {8, 1, 5, 1}, {8, 1, 5, 1}};
    for (const TBlock& expected : steps) {
        QTest::keyClick(Parts(window).Pages->tabBar(), Qt::Key_F3, Qt::ShiftModifier);
        EXPECT_EQ(Block(), expected);
    }
    EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsRun);
    // F3 goes on forward from there; Shift+F3 in the editor works the same.
    QTest::keyClick(Parts(window).Pages->tabBar(), Qt::Key_F3);
    EXPECT_EQ(Block(), (TBlock{2, 3, 5, 3}));
    Parts(window).Pages->setCurrentWidget(Parts(window).tsCode);
    Parts(window).edCode->setFocus();
    QTest::keyClick(Parts(window).edCode, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Block(), (TBlock{8, 1, 5, 1}));
    EXPECT_EQ(window->SearchText(), "foo");
}

} // namespace
