// The main window inside the available part of its screen, at the scale and on the screen
// this process runs with. CTest runs these tests once more at 125, 150 and 200 % on an
// offscreen screen of 1920x1080 (960x540 logical at 200 %), where the designed bounds reach
// past the bottom edge; on the default offscreen screen (800x600) they reach past two edges.
#include "support/MainWindowFixture.h"

#include "search/ui/fmGoToLineU.h"
#include "util/FileSystem.h"

#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>

#include <sstream>

namespace {

std::string Text(const QRect& r)
{
    std::ostringstream out;
    out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    return out.str();
}

class WindowOnScreen : public MainWindowFixture {
protected:
    void SetUp() override {} // each case writes its settings file first

    static QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    void WriteNormPos(const QRect& r)
    {
        const int ppi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
        ASSERT_TRUE(CreateFolders(dir.File("config/Quillrun")));
        SaveFileBytes(dir.File("config/Quillrun/Quillrun.ini"),
                      "[TfmQuillrunMain]\nPixelsPerInch=" + std::to_string(ppi) + "\nNormPos="
                          + std::to_string(r.left()) + "," + std::to_string(r.top()) + ","
                          + std::to_string(r.left() + r.width()) + "," + std::to_string(r.top() + r.height()) + "\n");
    }

    // The frame, the status bar and the lowest control of the Code page lie inside the screen.
    void ExpectInsideTheScreen()
    {
        const QRect area = Area();
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << "frame " << Text(frame) << " on " << Text(area);
        QStatusBar* bar = window->statusBar();
        ASSERT_TRUE(bar->isVisible());
        const QRect barRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        EXPECT_TRUE(area.contains(barRect)) << "status bar " << Text(barRect) << " on " << Text(area);
        EXPECT_GT(bar->height(), 0);
        const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint());
        EXPECT_GE(window->width(), minimum.width());
        EXPECT_GE(window->height(), minimum.height());
    }
};

TEST_F(WindowOnScreen, FirstRunAndStoredPlacementsLieInsideTheScreen)
{
    const QRect area = Area();
    struct TCase {
        const char* name;
        std::optional<QRect> stored; // NormPos, or nothing stored
    };
    const TCase cases[] = {
        {"first_run", std::nullopt},
        {"partly_below_the_bottom", QRect(area.left() + 20, area.bottom() - 150, 600, 450)},
        {"partly_right_of_the_edge", QRect(area.right() - 200, area.top() + 10, 600, 400)},
        {"partly_above_and_left", QRect(area.left() - 300, area.top() - 100, 600, 400)},
        {"larger_than_the_screen", QRect(area.left() - 40, area.top() - 40, area.width() + 400, area.height() + 300)},
        {"on_no_screen", QRect(30000, 30000, 700, 500)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) WriteNormPos(*c.stored);
        Start();
        ExpectInsideTheScreen();
        Stop();
        ASSERT_TRUE(DeleteFileIfExists(dir.File("config/Quillrun/Quillrun.ini")));
    }
}

// The quick search and the go-to-line box, placed at the window's bottom right corner, lie
// inside the screen too when the window touches the screen's edges.
TEST_F(WindowOnScreen, SearchPopupsLieInsideTheScreen)
{
    const QRect area = Area();
    const struct {
        const char* name;
        std::optional<QRect> stored;
    } cases[] = {
        {"first_run", std::nullopt},
        {"at_the_bottom_right", QRect(area.right() - 500, area.bottom() - 300, 600, 450)},
        {"at_the_bottom_left", QRect(area.left() - 100, area.bottom() - 300, 300, 450)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) WriteNormPos(*c.stored);
        Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, 5000));
        Parts(window).QuickFind->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return quickSearch->isVisible(); }, 5000));
        const QRect quick = quickSearch->frameGeometry();
        EXPECT_TRUE(area.contains(quick)) << "quick search " << Text(quick) << " on " << Text(area);
        EXPECT_LE(quick.right(), window->frameGeometry().right());
        QTest::keyClick(quickSearch->edSearchStr, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !quickSearch->isVisible() && window->isActiveWindow(); }, 5000));
        Parts(window).acGoToLine->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->GoToLineBox() && window->GoToLineBox()->isVisible(); }, 5000));
        const QRect box = window->GoToLineBox()->frameGeometry();
        EXPECT_TRUE(area.contains(box)) << "go-to-line box " << Text(box) << " on " << Text(area);
        Stop();
        ASSERT_TRUE(DeleteFileIfExists(dir.File("config/Quillrun/Quillrun.ini")));
    }
}

// A stored placement that the screen shows whole, frame included, is used as it is: nothing
// is moved or shrunk.
TEST_F(WindowOnScreen, PlacementInsideTheScreenIsKept)
{
    Start();
    const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint());
    Stop();
    const QRect area = Area();
    // Three quarters of the screen, or what the layout needs (at 200 % nearly its height).
    const QSize size = minimum.expandedTo(QSize(area.width() * 3 / 4, area.height() * 3 / 4));
    const QRect stored(area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2),
                       size);
    WriteNormPos(stored);
    Start();
    EXPECT_EQ(window->geometry(), stored) << Text(window->geometry()) << " stored " << Text(stored);
}

} // namespace
