// Notices in the status bar of the real window: they leave the caret panel in view, a long
// one never widens the window, and taking one back clears only that notice.
#include "support/MainWindowFixture.h"

#include "util/ui/StatusNotice.h"
#include "support/MainWindowParts.h"

#include <QLabel>
#include <QStatusBar>

namespace {

using StatusNoticeCase = MainWindowFixture;

TEST_F(StatusNoticeCase, ANoticeKeepsThePanelsAndTheWindowsWidth)
{
    window->resize(500, 400); // as narrow as the window goes
    QApplication::processEvents();
    const int leastWidth = window->minimumSizeHint().width();
    const int width = window->width();
    const QString longNotice = "This line refers to line 12 of /" + QString(400, QLatin1Char('d')) + "/a.webl, which is not the open document.";
    ShowStatusNotice(*Parts(window).sbMain, longNotice);
    QApplication::processEvents();
    EXPECT_EQ(StatusNotice(*Parts(window).sbMain), longNotice);
    EXPECT_TRUE(Parts(window).sbPanels[0]->isVisible()) << "the caret panel was hidden by the notice";
    EXPECT_TRUE(Parts(window).sbPanels[1]->isVisible());
    EXPECT_EQ(window->minimumSizeHint().width(), leastWidth);
    EXPECT_EQ(window->width(), width);
    // Shown after the panels, inside the window.
    const auto* label = Parts(window).sbMain->findChild<QLabel*>(QStringLiteral("sbNotice"));
    ASSERT_NE(label, nullptr);
    EXPECT_GE(label->geometry().left(), Parts(window).sbPanels[1]->geometry().right());
    EXPECT_LE(label->geometry().right(), Parts(window).sbMain->width());
}

TEST_F(StatusNoticeCase, TakingANoticeBackClearsOnlyThatNotice)
{
    QStatusBar& bar = *Parts(window).sbMain;
    EXPECT_EQ(StatusNotice(bar), "");
    ShowStatusNotice(bar, QStringLiteral("first"));
    ShowStatusNotice(bar, QStringLiteral("second"));
    EXPECT_EQ(StatusNotice(bar), "second");
    ClearStatusNotice(bar, QStringLiteral("first")); // replaced already: the newer one stays
    EXPECT_EQ(StatusNotice(bar), "second");
    ClearStatusNotice(bar, QStringLiteral("second"));
    EXPECT_EQ(StatusNotice(bar), "");
}

} // namespace
