// Ctrl+G on the real window: the go-to-line box looks and sits like the quick search popup,
// takes a line number and moves the caret there, and rejects anything else with its text
// selected.
#include "support/MainWindowFixture.h"

#include "search/ui/fmGoToLineU.h"
#include "support/MainWindowParts.h"

#include <QLineEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

namespace {

class GoToLine : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        std::string script;
        for (int n = 1; n <= 300; ++n) script += "line " + std::to_string(n) + "\r\n";
        Parts(window).edCode->SetFileBytes(script);
        Parts(window).edCode->SetCaretXY(3, 2);
    }
    bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }
    TfmGoToLine* Box() { return window->GoToLineBox(); }
    void OpenWithCtrlG()
    {
        ASSERT_TRUE(WaitFor([&] { return window->isActiveWindow(); }));
        // With no focused widget the key goes to the window itself, so the helper works from
        // whatever page or field had the focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, Qt::Key_G, Qt::ControlModifier);
        ASSERT_TRUE(Box());
        ASSERT_TRUE(WaitFor([&] { return Box()->isVisible() && Box()->isActiveWindow(); }));
        // Visible and active is not enough: Enter and the Escape key below need the field itself
        // to be ready for typing.
        ASSERT_TRUE(WaitFor([&] { return Box()->edSearchStr->hasFocus(); }));
    }
    void Enter(const QString& text)
    {
        Box()->edSearchStr->selectAll();
        QTest::keyClicks(Box()->edSearchStr, text);
        QTest::keyClick(Box()->edSearchStr, Qt::Key_Return);
    }
};

TEST_F(GoToLine, CtrlGShowsTheBoxLikeTheQuickSearchAndMovesTheCaret)
{
    window->setGeometry(QRect(30, 40, 760, 498)); // inside the screen, which would move the box
    Parts(window).Pages->setCurrentWidget(Parts(window).tsRun);
    Parts(window).Pages->tabBar()->setFocus();
    // The window system may apply the new geometry late, and the placement checks below compare
    // against the window's final frame.
    ASSERT_TRUE(WaitFor([&] { return window->geometry().topLeft() == QPoint(30, 40); }));
    OpenWithCtrlG();
    EXPECT_EQ(Parts(window).Pages->currentWidget(), Parts(window).tsCode);
    // The quick search popup's style and placement.
    const Qt::WindowFlags flags = Box()->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::Tool) && flags.testFlag(Qt::FramelessWindowHint) && flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(Box()->ClientWidth(), quickSearch->ClientWidth());
    EXPECT_EQ(Box()->ClientHeight(), 25);
    EXPECT_EQ(Box()->SearchStrBounds(), QRect(3, 2, 342, 21));
    EXPECT_EQ(Box()->font(), quickSearch->font());
    const QRect main = window->frameGeometry();
    const QRect box = Box()->frameGeometry();
    EXPECT_EQ(box.right(), main.right()) << "box " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height()
                                         << " main " << main.x() << "," << main.y() << " " << main.width() << "x" << main.height()
                                         << " quick " << quickSearch->frameGeometry().width();
    // The box's top edge lies one status bar height above the frame's lower edge. It is computed
    // from top plus height because QRect::bottom() is one pixel less.
    EXPECT_EQ(box.top(), main.top() + main.height() - Parts(window).sbMain->height());

    Enter(QStringLiteral("250"));
    EXPECT_TRUE(WaitFor([&] { return !Box()->isVisible(); }));
    EXPECT_EQ(Parts(window).edCode->CaretY(), 250);
    EXPECT_EQ(Parts(window).edCode->CaretX(), 1);
    const long first = Parts(window).edCode->firstVisibleLine();
    EXPECT_LE(first, 249);
    EXPECT_GT(first + Parts(window).edCode->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN), 249);
    EXPECT_TRUE(WaitFor([&] { return Parts(window).edCode->hasFocus(); }));

    // Reopened: the last number, selected, so that typing replaces it.
    OpenWithCtrlG();
    EXPECT_EQ(Box()->edSearchStr->selectedText(), QStringLiteral("250"));
    QTest::keyClick(Box()->edSearchStr, Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return !Box()->isVisible(); }));
    EXPECT_EQ(Parts(window).edCode->CaretY(), 250);
}

TEST_F(GoToLine, RejectsAnythingButALineNumberWithItsTextSelected)
{
    OpenWithCtrlG();
    for (const QString& text : {QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("301"), QStringLiteral("4x"),
                                QStringLiteral("-5")}) {
        SCOPED_TRACE(text.toStdString());
        Enter(text);
        // Lets pending events run first, so that a box closing late would be noticed by the checks
        // below.
        QApplication::processEvents();
        EXPECT_TRUE(Box()->isVisible());
        EXPECT_EQ(Box()->edSearchStr->selectedText(), text);
        EXPECT_EQ(Parts(window).edCode->CaretY(), 2);
        EXPECT_EQ(Parts(window).edCode->CaretX(), 3);
    }
    // Typing replaces the rejected text.
    Enter(QStringLiteral("300"));
    EXPECT_TRUE(WaitFor([&] { return !Box()->isVisible(); }));
    EXPECT_EQ(Parts(window).edCode->CaretY(), 300);
}

} // namespace
