// The quick search popup on the real window: Ctrl+F places it at the main window's bottom
// right corner over the Code page, Enter searches from the first line and hides it, Escape
// and losing the activation hide it without searching, and its text survives.
#include "support/MainWindowFixture.h"
#include "support/MainWindowParts.h"

#include <QLineEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

namespace {

class QuickSearch : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        Parts(window).edCode->SetFileBytes("first foo\r\nsecond\r\nthird foo\r\n");
        Parts(window).edCode->SetCaretXY(3, 3);
    }
    bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }
    // Ctrl+F from wherever the focus is in the main window; waits for the popup to be active.
    void OpenWithCtrlF()
    {
        ASSERT_TRUE(WaitFor([&] { return window->isActiveWindow(); }));
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(WaitFor([&] { return quickSearch->isVisible(); }));
        ASSERT_TRUE(WaitFor([&] { return quickSearch->isActiveWindow(); }));
        ASSERT_TRUE(WaitFor([&] { return quickSearch->edSearchStr->hasFocus(); }));
    }
    void Type(const QString& text) { QTest::keyClicks(quickSearch->edSearchStr, text); }
};

TEST_F(QuickSearch, IsAStayOnTopPopupWithoutTitleBar)
{
    const Qt::WindowFlags flags = quickSearch->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::Tool));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(quickSearch->isVisible());
    EXPECT_EQ(quickSearch->ClientWidth(), 347);
    EXPECT_EQ(quickSearch->ClientHeight(), 25);
    EXPECT_EQ(quickSearch->SearchStrBounds(), QRect(3, 2, 342, 21));
    EXPECT_EQ(quickSearch->edSearchStr->text(), "");
    EXPECT_EQ(quickSearch->minimumWidth(), 200);
}

// The program hands in no popup: the window makes it at the first Ctrl+F, shows it in the
// same place, reuses it afterwards, and takes it down with itself.
TEST_F(QuickSearch, TheWindowMakesThePopupAtTheFirstCtrlFWhenNoneWasHandedIn)
{
    window->SetQuickSearch(nullptr);
    quickSearch.reset();
    ASSERT_EQ(window->QuickSearch(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return window->isActiveWindow(); }));
    Parts(window).QuickFind->trigger();
    TfmQuickSearch* made = window->QuickSearch();
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(WaitFor([&] { return made->isVisible() && made->edSearchStr->hasFocus(); }));
    EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsCode);
    const QRect main = window->frameGeometry();
    EXPECT_EQ(made->frameGeometry().right(), main.right());
    QTest::keyClicks(made->edSearchStr, QStringLiteral("foo"));
    QTest::keyClick(made->edSearchStr, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !made->isVisible(); }));
    EXPECT_EQ(Parts(window).edCode->SelText(), "foo");
    Parts(window).QuickFind->trigger();
    EXPECT_EQ(window->QuickSearch(), made);
    EXPECT_EQ(made->edSearchStr->text(), QStringLiteral("foo"));
}

// A handed-in popup destroyed by its giver is no longer used: the window does not reach
// for it, and the next Ctrl+F makes a popup of its own.
TEST_F(QuickSearch, APopupDestroyedByItsGiverIsReplacedAtTheNextCtrlF)
{
    quickSearch.reset();
    EXPECT_EQ(window->QuickSearch(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return window->isActiveWindow(); }));
    Parts(window).QuickFind->trigger();
    TfmQuickSearch* made = window->QuickSearch();
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(WaitFor([&] { return made->isVisible() && made->edSearchStr->hasFocus(); }));
    QTest::keyClicks(made->edSearchStr, QStringLiteral("third"));
    QTest::keyClick(made->edSearchStr, Qt::Key_Return);
    EXPECT_EQ(Parts(window).edCode->SelText(), "third");
    EXPECT_TRUE(dialogs.errors.empty());
}

// The window goes while the popup it was handed lives on: Enter and the hiding that gives
// the activation back call nothing of the gone window (the sanitizer build stops on a call
// into freed memory), and the popup hides as always.
TEST_F(QuickSearch, APopupThatOutlivesTheWindowCallsNothingOfIt)
{
    OpenWithCtrlF();
    Type(QStringLiteral("foo"));
    window.reset();
    quickSearch->show();
    quickSearch->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return quickSearch->isActiveWindow(); }));
    QTest::keyClick(quickSearch->edSearchStr, Qt::Key_Return);
    EXPECT_FALSE(quickSearch->isVisible());
    EXPECT_EQ(quickSearch->edSearchStr->text(), "foo");
    EXPECT_TRUE(dialogs.errors.empty());
}

// Guards the placement rule against the main window's position and size: right edges
// aligned, the popup's top one status-bar height above the main window's bottom.
TEST_F(QuickSearch, CtrlFFromTheRunPageShowsTheCodePageAndPlacesThePopup)
{
    for (const QRect& bounds : {QRect(30, 30, 760, 498), QRect(100, 150, 680, 420)}) { // inside the screen
        SCOPED_TRACE(bounds.topLeft().x());
        window->setGeometry(bounds);
        Parts(window).Pages->setCurrentWidget(Parts(window).tsRun);
        Parts(window).Pages->tabBar()->setFocus();
        ASSERT_TRUE(WaitFor([&] { return window->geometry().topLeft() == bounds.topLeft(); }));
        OpenWithCtrlF();
        EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsCode);
        EXPECT_EQ(window->focusWidget(), Parts(window).edCode); // the main window's focused control

        const QRect main = window->frameGeometry();
        const QRect popup = quickSearch->frameGeometry();
        EXPECT_EQ(popup.right(), main.right());
        EXPECT_EQ(popup.top(), main.top() + main.height() - Parts(window).sbMain->height());
        EXPECT_GT(popup.bottom(), main.bottom()); // taller than the status bar
        // The height fixed at the show: the box's height plus twice its top, inside the border.
        EXPECT_EQ(quickSearch->ClientHeight(), 21 + 2 * 2);
        EXPECT_EQ(quickSearch->SearchStrBounds(), QRect(3, 2, 342, 21));
        EXPECT_EQ(quickSearch->minimumHeight(), quickSearch->height());
        EXPECT_EQ(quickSearch->maximumHeight(), quickSearch->height());
        EXPECT_EQ(quickSearch->minimumWidth(), 200);
        quickSearch->edSearchStrKeyUp(Qt::Key_Escape);
        ASSERT_FALSE(quickSearch->isVisible());
    }
}

TEST_F(QuickSearch, EnterSearchesFromTheFirstLineAndHides)
{
    Parts(window).edCode->setFocus();
    OpenWithCtrlF();
    Type(QStringLiteral("FOO"));
    QTest::keyClick(quickSearch->edSearchStr, Qt::Key_Return);
    EXPECT_FALSE(quickSearch->isVisible());
    EXPECT_EQ(window->SearchText(), "FOO");
    EXPECT_EQ(Parts(window).edCode->SelText(), "foo");
    EXPECT_EQ(Parts(window).edCode->CaretY(), 1); // from the first line, though the caret was on line 3
    EXPECT_EQ(Parts(window).edCode->CaretX(), 10);
    EXPECT_TRUE(WaitFor([&] { return window->isActiveWindow(); }));
    EXPECT_EQ(QApplication::focusWidget(), Parts(window).edCode);

    // F3 goes on from there; reopening shows the previous string, fully selected.
    QTest::keyClick(Parts(window).edCode, Qt::Key_F3);
    EXPECT_EQ(Parts(window).edCode->CaretY(), 3);
    OpenWithCtrlF();
    EXPECT_EQ(quickSearch->edSearchStr->text(), "FOO");
    EXPECT_EQ(quickSearch->edSearchStr->selectedText(), "FOO");
    // Enter repeats it: the first line again.
    QTest::keyClick(quickSearch->edSearchStr, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(quickSearch->isVisible());
    EXPECT_EQ(Parts(window).edCode->CaretY(), 1);
}

TEST_F(QuickSearch, EscapeHidesWithoutSearching)
{
    window->FindText("second", 0, 0);
    OpenWithCtrlF();
    Type(QStringLiteral("third"));
    QTest::keyClick(quickSearch->edSearchStr, Qt::Key_Escape);
    EXPECT_FALSE(quickSearch->isVisible());
    EXPECT_EQ(window->SearchText(), "second");
    EXPECT_EQ(Parts(window).edCode->SelText(), "second");
    EXPECT_EQ(Parts(window).edCode->CaretY(), 2);
    EXPECT_EQ(quickSearch->edSearchStr->text(), "third"); // kept for the next showing
}

TEST_F(QuickSearch, EnterWithAnEmptyBoxSearchesNothingAndF3AsksAgain)
{
    window->FindText("second", 0, 0);
    OpenWithCtrlF();
    QTest::keyClick(quickSearch->edSearchStr, Qt::Key_Return);
    EXPECT_FALSE(quickSearch->isVisible());
    EXPECT_EQ(window->SearchText(), "");
    EXPECT_EQ(Parts(window).edCode->SelText(), "second"); // nothing new selected
    ASSERT_TRUE(WaitFor([&] { return window->isActiveWindow(); }));
    QTest::keyClick(Parts(window).edCode, Qt::Key_F3);
    EXPECT_TRUE(WaitFor([&] { return quickSearch->isVisible(); }));
}

TEST_F(QuickSearch, ActivatingTheMainWindowHidesItWithoutSearching)
{
    OpenWithCtrlF();
    Type(QStringLiteral("third"));
    window->activateWindow();
    EXPECT_TRUE(WaitFor([&] { return !quickSearch->isVisible(); }));
    EXPECT_EQ(window->SearchText(), "");
    EXPECT_EQ(Parts(window).edCode->SelText(), "");

    // The handlers work when called directly as well.
    quickSearch->show();
    quickSearch->FormDeactivate();
    EXPECT_FALSE(quickSearch->isVisible());
    quickSearch->edSearchStr->setText(QStringLiteral("second"));
    quickSearch->edSearchStrKeyUp(Qt::Key_Return);
    EXPECT_EQ(Parts(window).edCode->SelText(), "second");
    quickSearch->edSearchStr->setText(QStringLiteral("first"));
    quickSearch->edSearchStrKeyUp(Qt::Key_A);
    EXPECT_EQ(window->SearchText(), "second");
}

TEST_F(QuickSearch, TheBoxKeepsItsAnchorsWhenTheWidthChanges)
{
    OpenWithCtrlF();
    const int height = quickSearch->height();
    quickSearch->resize(quickSearch->width() + 60, height + 40);
    EXPECT_EQ(quickSearch->height(), height); // fixed
    EXPECT_EQ(quickSearch->SearchStrBounds(), QRect(3, 2, 342 + 60, 21));
    quickSearch->resize(50, height);
    EXPECT_EQ(quickSearch->width(), 200);
    EXPECT_EQ(quickSearch->SearchStrBounds().right(), quickSearch->ClientWidth() - 1 - 2);
}

} // namespace
