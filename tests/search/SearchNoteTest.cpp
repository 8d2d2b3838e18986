// The note of a search that finds nothing, and of a line that is not in the script, in the
// status bar's second panel of the real window: F3, Shift+F3 and Enter in the quick search
// and the go-to-line box write it, and the next key takes it away.
#include "support/MainWindowFixture.h"

#include "search/ui/fmGoToLineU.h"
#include "support/MainWindowParts.h"

#include <QLabel>
#include <QLineEdit>

#include <functional>

namespace {

class SearchNote : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        Parts(window).edCode->SetFileBytes("first foo\r\nsecond\r\nthird foo\r\n");
        ASSERT_TRUE(WaitFor([&] { return window->isActiveWindow(); }));
        Parts(window).edCode->setFocus();
    }
    static bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }
    QString Note() const { return Parts(window).sbPanels[1]->text(); }

    // Enter in a popup after its text, typed over the one it shows.
    static void EnterIn(QLineEdit* box, const QString& text)
    {
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    void QuickSearchFor(const QString& text)
    {
        QTest::keyClick(Parts(window).edCode, Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(WaitFor([&] { return quickSearch->isVisible() && quickSearch->edSearchStr->hasFocus(); }));
        EnterIn(quickSearch->edSearchStr, text);
        ASSERT_TRUE(WaitFor([&] { return !quickSearch->isVisible(); }));
    }
    void GoToLine(const QString& text)
    {
        QTest::keyClick(Parts(window).edCode, Qt::Key_G, Qt::ControlModifier);
        ASSERT_TRUE(WaitFor([&] { return window->GoToLineBox() && window->GoToLineBox()->edSearchStr->hasFocus(); }));
        EnterIn(window->GoToLineBox()->edSearchStr, text);
    }
    void SearchKey(const char* searched, int column, int line, Qt::KeyboardModifiers modifiers)
    {
        window->FindText(searched, 0, 0);
        Parts(window).edCode->SetCaretXY(column, line);
        QTest::keyClick(Parts(window).edCode, Qt::Key_F3, modifiers);
    }
};

TEST_F(SearchNote, NothingFoundSaysSoUntilTheNextKey)
{
    const struct {
        const char* name;
        std::function<void()> search;
        QString note;
    } rows[] = {
        {"quick search, missing", [&] { QuickSearchFor(QStringLiteral("zzz")); }, QStringLiteral("Not found")},
        {"quick search, found", [&] { QuickSearchFor(QStringLiteral("FOO")); }, QString()},
        {"F3 past the last match", [&] { SearchKey("foo", 10, 3, Qt::NoModifier); }, QStringLiteral("Not found")},
        {"F3 to the next match", [&] { SearchKey("foo", 1, 2, Qt::NoModifier); }, QString()},
        {"Shift+F3 before the first match", [&] { SearchKey("foo", 3, 1, Qt::ShiftModifier); }, QStringLiteral("Not found")},
        {"Shift+F3 to the match above", [&] { SearchKey("foo", 1, 3, Qt::ShiftModifier); }, QString()},
        {"Ctrl+G past the end", [&] { GoToLine(QStringLiteral("7")); }, QStringLiteral("Line 7 is not in the script")},
        {"Ctrl+G, no number", [&] { GoToLine(QStringLiteral("ab c")); }, QStringLiteral("Line ab c is not in the script")},
        {"Ctrl+G, line 0", [&] { GoToLine(QStringLiteral("0")); }, QStringLiteral("Line 0 is not in the script")},
        {"Ctrl+G to a line", [&] { GoToLine(QStringLiteral("2")); }, QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(Note(), QString());
        row.search();
        EXPECT_EQ(Note(), row.note);
        // The note is read whole: the panel is at least as wide as its text asks.
        QLabel* panel = Parts(window).sbPanels[1];
        EXPECT_GE(panel->width(), panel->sizeHint().width());
        // The next key, wherever it goes: Escape closes a go-to-line box left open.
        TfmGoToLine* box = window->GoToLineBox();
        if (box && box->isVisible()) {
            QTest::keyClick(box->edSearchStr, Qt::Key_Escape);
        } else {
            ASSERT_TRUE(WaitFor([&] { return window->isActiveWindow(); }));
            Parts(window).edCode->setFocus();
            QTest::keyClick(Parts(window).edCode, Qt::Key_Right);
        }
        EXPECT_EQ(Note(), QString());
        EXPECT_EQ(panel->width(), 50); // its own width again
    }
}

// A search key is the next key too: a later F3 that finds clears the note of one that did not.
TEST_F(SearchNote, AFindingSearchKeyClearsTheNote)
{
    SearchKey("foo", 10, 3, Qt::NoModifier);
    ASSERT_EQ(Note(), QStringLiteral("Not found"));
    Parts(window).edCode->SetCaretXY(1, 1);
    QTest::keyClick(Parts(window).edCode, Qt::Key_F3);
    EXPECT_EQ(Parts(window).edCode->CaretY(), 1);
    EXPECT_EQ(Parts(window).edCode->SelText(), "foo");
    EXPECT_EQ(Note(), QString());
}

} // namespace
