// The main window as it first appears: actions in list order with their settings, menus,
// tool bars, pages, status bar and the tool bar popup.
#include "support/MainWindowFixture.h"

#include "util/ui/BrowseEdit.h"
#include "util/ui/Images.h"
#include "exec/ui/RunLog.h"
#include "support/MainWindowParts.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTimer>
#include <QWindow>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>

namespace {

// Compares the main window, as the fixture provides it, with literal tables of captions,
// shortcuts, sizes and pictures, reaching its members through Parts(window). Pictures are compared
// as rendered pixels, against the PNG files or against a drawing made again in the test. Cases
// that measure or click on a page first make it current and process events, because positions mean
// nothing before the layout has run. The font cases use a fixture of their own that starts and
// stops the window by hand, since the application font has to be set before the window is built.
class MainWindowLayout : public MainWindowFixture {};

// From a proxy bypass edit's left edge to the right of its group's contents.
int BypassRoom(const QWidget& edit)
{
    // The edit must be a direct child of the group, because its x is compared with the group's
    // contents rectangle in the same coordinates.
    const QWidget& group = *edit.parentWidget();
    // QRect::right() is the last pixel inside, hence the 1 added to get a width. With a contents
    // right of 689, a margin of 9 and an edit at x 140, the room is 689 - 9 - 140 + 1 = 541
    // pixels.
    return group.contentsRect().right() - group.layout()->contentsMargins().right() - edit.x() + 1;
}

TEST_F(MainWindowLayout, ActionsInListOrderWithTheirSettings)
{
    struct TRow {
        const char* name;
        const char* category;
        const char* caption;
        const char* hint;
        QKeySequence shortcut;
        bool enabled;
        // Index into the active pictures, or -1 for an action without an icon.
        int image;
    };
    // The order counts: row i is compared with entry i of ActionList, so a new action needs its
    // row at the same position. SaveFile and SaveFileAs share picture 3.
    const TRow rows[] = {
        {"RunProg", "Tools", "&Run", "Run", QKeySequence(QStringLiteral("F9")), false, 0},
        {"StopProg", "Tools", "&Stop", "Stop", QKeySequence(QStringLiteral("Ctrl+F2")), false, 1},
        {"LoadFile", "Files", "Open...", "Load WebL source", QKeySequence(QStringLiteral("Ctrl+O")), true, 2},
        {"EditCopy1", "Edit", "&Copy", "Copy", QKeySequence(QStringLiteral("Ctrl+C")), true, 4},
        {"EditCut1", "Edit", "Cu&t", "Cut", QKeySequence(QStringLiteral("Ctrl+X")), true, 5},
        {"EditPaste1", "Edit", "&Paste", "Paste", QKeySequence(QStringLiteral("Ctrl+V")), true, 6},
        {"SaveFile", "Files", "Save", "Save WebL Source", QKeySequence(QStringLiteral("Ctrl+S")), false, 3},
        {"SaveFileAs", "Files", "Save As...", "Save WebL Source as...", QKeySequence(QStringLiteral("Ctrl+Shift+S")),
         false, 3},
        {"NewFile", "Files", "New", "Create new (empty) WebL source", {}, true, 7},
        {"OpenWebLHelp", "Tools", "WebL Help", "Open WebL help (Require Adobe Acrobat reader)",
         QKeySequence(QStringLiteral("F1")), true, 8},
        {"QuickFind", "Edit", "QuickFind", "", QKeySequence(QStringLiteral("Ctrl+F")), true, -1},
        {"FindNext", "Edit", "FindNext", "", QKeySequence(QStringLiteral("F3")), true, -1},
        {"acLoadKeywords", "Keywords", "Load keywords...", "", {}, true, -1},
        {"acRestoreDefaultKeyWords", "Keywords", "Restore default keywords", "", {}, true, -1},
        {"acToggleAutoScroll", "Tools", "Autoscroll", "Toggle autoscroll on/off", {}, true, 9},
    };
    // A second set of icons, loaded apart from the window's own. QIcon has no equality operator,
    // so the 16 pixel renderings are compared instead.
    const std::vector<QIcon> pictures = LoadActiveImages();
    // Stops here on a different count, since the loop indexes ActionList by row.
    ASSERT_EQ(Parts(window).ActionList.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const QAction* a = Parts(window).ActionList[i];
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(a->objectName(), QLatin1String(rows[i].name));
        EXPECT_EQ(a->property("category").toString(), QLatin1String(rows[i].category));
        EXPECT_EQ(a->text(), QLatin1String(rows[i].caption));
        EXPECT_EQ(a->property("hint").toString(), QLatin1String(rows[i].hint));
        EXPECT_EQ(a->shortcut(), rows[i].shortcut);
        // This skips the enabled check for acToggleAutoScroll, which is hidden as checked below,
        // so the true in its row is not compared.
        if (a->isVisible()) { // Qt disables hidden actions
            EXPECT_EQ(a->isEnabled(), rows[i].enabled);
        }
        // The picture a menu item or button bound to the action shows.
        if (rows[i].image < 0)
            EXPECT_TRUE(a->icon().isNull());
        else
            EXPECT_TRUE(a->icon().pixmap(16, 16).toImage() == pictures[static_cast<size_t>(rows[i].image)].pixmap(16, 16).toImage());
    }
    EXPECT_FALSE(Parts(window).acToggleAutoScroll->isVisible());
    EXPECT_FALSE(Parts(window).acToggleAutoScroll->isChecked());
    EXPECT_EQ(Parts(window).ActiveImages.size(), 10u);
    EXPECT_EQ(Parts(window).InactiveImages.size(), 10u);
}

TEST_F(MainWindowLayout, MenusAndToolBars)
{
    // Turns separators into "-", so that one list comparison covers captions, order and grouping
    // together.
    const auto captions = [](const QList<QAction*>& actions) {
        QStringList list;
        for (const QAction* a : actions) list << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return list;
    };
    EXPECT_EQ(captions(window->menuBar()->actions()), (QStringList{"Files", "Tools", "About"}));
    EXPECT_EQ(captions(Parts(window).Files1->actions()),
              (QStringList{"New", "Open...", "Save", "Save As...", "-", "Recent", "-", "Exit"}));
    EXPECT_EQ(captions(Parts(window).Tools1->actions()),
              (QStringList{"&Run", "&Stop", "-", "Keywords control", "Autoscroll"}));
    EXPECT_EQ(captions(Parts(window).Loadkeywords1->actions()),
              (QStringList{"Load keywords...", "Restore default keywords"}));
    EXPECT_EQ(captions(Parts(window).pmEditor->actions()),
              (QStringList{"Undo", "-", "&Copy", "Cu&t", "&Paste", "-", "Select All"}));
    // Undo1 and SelectAll1 are not in ActionList, so the action table does not cover their
    // shortcuts.
    EXPECT_EQ(Parts(window).Undo1->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_EQ(Parts(window).SelectAll1->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));

    QStringList buttons;
    for (QAction* a : Parts(window).ToolBar1->actions()) {
        // An action without a widget gives an empty name, which matches no expected entry and so
        // shows up as a failure.
        QWidget* w = Parts(window).ToolBar1->widgetForAction(a);
        buttons << (w ? w->objectName() : QString());
    }
    EXPECT_EQ(buttons, (QStringList{"ToolButton8", "ToolButton3", "ToolButton4", "ToolButton1", "btnGo", "btnStop",
                                    "btnAutoScrollToggle"}));
    // isHidden looks at the button's own state, whereas isVisible would also be false when just a
    // parent is hidden.
    EXPECT_TRUE(Parts(window).btnAutoScrollToggle->isHidden());
    EXPECT_EQ(Parts(window).btnGo->size(), QSize(25, 25));
    for (QToolBar* bar : {Parts(window).ToolBar1, Parts(window).ToolBar2, Parts(window).ToolBar3, Parts(window).Panel1}) {
        EXPECT_TRUE(bar->isMovable()) << bar->objectName().toStdString();
        EXPECT_TRUE(bar->isFloatable()) << bar->objectName().toStdString();
    }
    // Compares pointers: the bars must hold the very QAction objects of the window, so that
    // enabling or changing one shows in menu and tool bar alike.
    EXPECT_EQ(Parts(window).ToolBar2->actions(), (QList<QAction*>{Parts(window).EditCopy1, Parts(window).EditCut1, Parts(window).EditPaste1}));
    EXPECT_EQ(Parts(window).ToolBar3->actions(), (QList<QAction*>{Parts(window).OpenWebLHelp}));
}

TEST_F(MainWindowLayout, PagesStatusBarAndConfiguration)
{
    ASSERT_EQ(Parts(window).Pages->count(), 3);
    EXPECT_EQ(Parts(window).Pages->tabPosition(), QTabWidget::West);
    EXPECT_EQ(Parts(window).Pages->tabText(0), "Run");
    EXPECT_EQ(Parts(window).Pages->tabText(1), "Code");
    EXPECT_EQ(Parts(window).Pages->tabText(2), "Configuration");
    EXPECT_EQ(Parts(window).sbPanels[0]->width(), 80);
    EXPECT_EQ(Parts(window).sbPanels[1]->width(), 50);
    EXPECT_TRUE(Parts(window).sbPanels[0]->text().isEmpty());

    // Each group box with its title and its design height in pixels.
    const std::pair<QGroupBox*, std::pair<const char*, int>> groups[] = {
        {Parts(window).gbJava, {"JAVA Configuration", 89}}, {Parts(window).gbWebl, {"WebL parameters", 96}},
        {Parts(window).gbEditor, {"Editor options", 72}}, {Parts(window).gbProxy, {"Proxy Settings", 120}},
    };
    Parts(window).Pages->setCurrentWidget(Parts(window).tsParams); // a hidden page is not laid out
    // The layout of the page just shown is done by posted events; without this the heights below
    // would be those from before the layout.
    QApplication::processEvents();
    for (const auto& [box, expected] : groups) {
        EXPECT_EQ(box->title(), QLatin1String(expected.first));
        // The design's height, or more where the font needs it.
        EXPECT_EQ(box->height(), std::max(expected.second, box->sizeHint().height()));
    }
    EXPECT_EQ(Parts(window).edWeblPath->Text(), "/opt/webl/");
    EXPECT_EQ(Parts(window).edJRE->Text(), "java -cp");
    for (QCheckBox* box : {Parts(window).cbDebug, Parts(window).cbLog, Parts(window).cbPerfCount, Parts(window).cbBackup,
                           Parts(window).cbSaveOnRun, Parts(window).cbHTTPProxy, Parts(window).cbFTPProxy})
        EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
    // The log file name stays editable although cbLog is unchecked.
    EXPECT_TRUE(Parts(window).edLogFileName->isEnabled());
    EXPECT_EQ(Parts(window).edHTTPHost->width(), 185);
    EXPECT_EQ(Parts(window).edHTTPPort->width(), 121);
    // The design's width where the page has room, else what is left of it.
    EXPECT_EQ(Parts(window).edHTTPNonProxyHosts->width(), std::min(537, BypassRoom(*Parts(window).edHTTPNonProxyHosts)));
    EXPECT_EQ(Parts(window).edFTPHost->width(), 185);
    EXPECT_EQ(Parts(window).edFTPPort->width(), 121);
    EXPECT_EQ(Parts(window).edFTPNonProxyHosts->width(), std::min(537, BypassRoom(*Parts(window).edFTPNonProxyHosts)));
}

// PopupMenu1Popup copies the tool bar's visibility into the mark of Tools2, and a click on Tools2
// flips the visibility but not the mark. The mark is therefore out of date between a click and the
// next popup, and the case walks through hide and show to pin that order.
TEST_F(MainWindowLayout, ToolsItemOfTheBandPopupTogglesTheMainToolBar)
{
    window->PopupMenu1Popup();
    EXPECT_TRUE(Parts(window).Tools2->isChecked());
    Parts(window).Tools2->trigger(); // the click: checked, so the tool bar hides
    EXPECT_TRUE(Parts(window).ToolBar1->isHidden());
    EXPECT_TRUE(Parts(window).Tools2->isChecked()); // the click leaves the mark; the popup sets it
    window->PopupMenu1Popup();
    EXPECT_FALSE(Parts(window).Tools2->isChecked());
    Parts(window).Tools2->trigger();
    EXPECT_FALSE(Parts(window).ToolBar1->isHidden());
}

// A real right click on each band: only the top band has a popup (the tool bar popup), the
// Code page's bands have none, and every band stays shown.
TEST_F(MainWindowLayout, RightClickOnBandsOpensOnlyTheToolBarPopup)
{
    // The bands of the Code page need a real place on the screen before a click can be aimed at
    // them.
    Parts(window).Pages->setCurrentWidget(Parts(window).tsCode);
    QApplication::processEvents();
    // findChild returns the first label found in the band, and its pointer is used in the table
    // below, so a null one must stop the test.
    QLabel* parametersLabel = Parts(window).Panel1->findChild<QLabel*>();
    ASSERT_NE(parametersLabel, nullptr);
    struct TCase {
        const char* name;
        QWidget* target;
        QPoint pos;
        QMenu* expected; // the popup that opens, or none
    };
    // The point 3 pixels from the right end of ToolBar1 is meant to miss its buttons; 3 pixels
    // from the left edge of the other bars lands on the handle.
    const TCase cases[] = {
        {"top_band", Parts(window).ToolBar1, QPoint(Parts(window).ToolBar1->width() - 3, Parts(window).ToolBar1->height() / 2),
         Parts(window).PopupMenu1},
        {"clipboard_band_handle", Parts(window).ToolBar2, QPoint(3, Parts(window).ToolBar2->height() / 2), nullptr},
        {"help_band_handle", Parts(window).ToolBar3, QPoint(3, Parts(window).ToolBar3->height() / 2), nullptr},
        {"parameters_label", parametersLabel, parametersLabel->rect().center(), nullptr},
        {"parameters_band_handle", Parts(window).Panel1, QPoint(3, Parts(window).Panel1->height() / 2), nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as null for each case, so a popup from the case before cannot count for this one.
        QWidget* opened = nullptr;
        // A popup runs its own event loop: note which one it is and close it from there.
        QTimer closer;
        // The timer has to exist before the click, because the click may not return until the
        // popup closes. Its handler then runs inside the popup's event loop, records the popup and
        // ends that loop.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                opened = popup;
                popup->close();
            }
        });
        // The timer repeats, so within the 100 ms wait below it looks about five times and also
        // catches a popup that opens late.
        closer.start(20);
        // Through the window, as the window system delivers it, so that Qt makes the
        // context menu event and hands it up the parents as it does for a user's click.
        QWindow* handle = window->windowHandle();
        // The position goes from the target's coordinates to the screen's and then to the
        // window's, since the click is sent to the window and Qt finds the widget under it.
        QTest::mouseClick(handle, Qt::RightButton, {}, handle->mapFromGlobal(c.target->mapToGlobal(c.pos)));
        // For the cases that expect no popup, this is the time an unwanted one has to appear.
        QTest::qWait(100);
        closer.stop();
        EXPECT_EQ(opened, c.expected);
        for (QToolBar* bar : {Parts(window).ToolBar1, Parts(window).ToolBar2, Parts(window).ToolBar3, Parts(window).Panel1})
            EXPECT_FALSE(bar->isHidden()) << bar->objectName().toStdString();
    }
}

// The window and the About box carry the program's picture, drawn (not an empty icon).
TEST_F(MainWindowLayout, WindowAndAboutBoxShowTheProgramIcon)
{
    const QImage expected = ProgramIcon().pixmap(32, 32).toImage();
    ASSERT_FALSE(expected.isNull());
    int drawn = 0;
    // Counts the pixels that are not fully transparent. The limit is 32 * 32 / 4 = 256 of 1024, so
    // a blank or nearly blank icon fails, which the comparison below would miss if both sides were
    // blank.
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) drawn += qAlpha(expected.pixel(x, y)) > 0;
    EXPECT_GT(drawn, 32 * 32 / 4);
    for (QWidget* widget : {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(aboutBox.get())}) {
        SCOPED_TRACE(widget->objectName().toStdString());
        EXPECT_EQ(widget->windowIcon().pixmap(32, 32).toImage(), expected);
    }
}

// The pictures compiled into the program are those of the PNG files, pixel for pixel, at
// every size the program offers (a size it lacked would be scaled from another and differ).
TEST_F(MainWindowLayout, PicturesAreThoseOfTheirFilesAtEverySize)
{
    // Both lambdas convert to one format because QImage treats images of different formats as
    // unequal even where the colours match.
    const auto fromFile = [](const QString& name) {
        const QImage image(QStringLiteral(QUILLRUN_RESOURCES_DIR "/images/%1.png").arg(name));
        EXPECT_FALSE(image.isNull()) << name.toStdString();
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const auto drawn = [](const QIcon& icon, int size) {
        return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const char* const names[] = {"0-run", "1-stop", "2-open", "3-save", "4-copy",
                                 "5-cut", "6-paste", "7-new", "8-help", "9-autoscroll"};
    // The position in this list is the picture's index, so the count is checked before the loop
    // uses it.
    ASSERT_EQ(Parts(window).ActiveImages.size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(drawn(Parts(window).ActiveImages[i], 16), fromFile(QLatin1String(names[i])));
        // The @2x file is the 32 pixel drawing, not the 16 pixel one enlarged.
        EXPECT_EQ(drawn(Parts(window).ActiveImages[i], 32), fromFile(QLatin1String(names[i]) + QStringLiteral("@2x")));
    }
    for (const int size : {16, 32, 64, 128}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(drawn(ProgramIcon(), size), fromFile(QStringLiteral("quillrun-%1").arg(size)));
    }
}

// The disabled pictures: each drawing in grey, lighter, over a white copy of itself one
// pixel down and right, as a painter draws the two (to a rounding step).
TEST_F(MainWindowLayout, InactivePicturesAreGreyOverAWhiteCopy)
{
    ASSERT_EQ(Parts(window).InactiveImages.size(), Parts(window).ActiveImages.size());
    for (size_t i = 0; i < Parts(window).ActiveImages.size(); ++i) {
        SCOPED_TRACE(i);
        // Plain ARGB32 keeps colour and alpha apart, so setPixel below can change the colour of a
        // half transparent pixel without scaling it by alpha.
        const QImage active = Parts(window).ActiveImages[i].pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        QImage grey = active;
        QImage white = active;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QRgb p = active.pixel(x, y);
                // Squeezes the grey range 0 to 255 into 96 to 181: black gives 96, a grey of 128
                // gives 96 + 42 = 138, and white gives 96 + 85 = 181.
                const int v = 96 + qGray(p) / 3;
                grey.setPixel(x, y, qRgba(v, v, v, qAlpha(p)));
                white.setPixel(x, y, qRgba(255, 255, 255, qAlpha(p)));
            }
        QImage expected(16, 16, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, so it must be cleared before anything is blended
        // onto it.
        expected.fill(Qt::transparent);
        QPainter painter(&expected);
        // White goes first so that the grey drawing covers it and only the lower right edges show.
        // At offset 1 its last row and column fall outside the 16 by 16 image and are cut off.
        painter.drawImage(1, 1, white);
        painter.drawImage(0, 0, grey);
        painter.end();
        const QImage drawn = Parts(window).InactiveImages[i].pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(drawn.size(), expected.size());
        // The largest difference in one channel of one pixel over the whole picture. A limit of 2
        // allows for rounding in the blending but not for another shade.
        int worst = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        EXPECT_LE(worst, 2);
        // Guards against a disabled picture that is just the active one.
        EXPECT_NE(drawn, active.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

class ConfigurationPageFonts : public MainWindowFixture {
protected:
    void SetUp() override {} // each case starts the window with its font
    // Stop runs here too because a failed ASSERT can leave the loop with the window open. After a
    // full run it is the second call in a row, so Stop has to accept a window already stopped. The
    // font belongs to the whole application and would otherwise carry over into later tests.
    void TearDown() override
    {
        Stop();
        QApplication::setFont(initialFont);
    }
    // Read when the fixture is constructed, before the test body changes the font.
    const QFont initialFont = QApplication::font();
};

// With each common desktop font size the window opens 712 pixels wide and every control of
// the Configuration page gets at least the height and width it asks for, inside its group.
TEST_F(ConfigurationPageFonts, NothingIsClippedAtCommonFontSizes)
{
    for (const int points : {9, 10, 11}) {
        SCOPED_TRACE(std::to_string(points) + " pt");
        QFont font = initialFont;
        font.setPointSize(points);
        // Must come before Start, so that the window is built and measured with this font.
        QApplication::setFont(font);
        Start();
        EXPECT_EQ(window->width(), 712);
        Parts(window).Pages->setCurrentWidget(Parts(window).tsParams);
        QApplication::processEvents();
        for (QGroupBox* box : {Parts(window).gbJava, Parts(window).gbWebl, Parts(window).gbEditor, Parts(window).gbProxy}) {
            const QRect inside = box->contentsRect();
            // Direct children only: the geometry of deeper widgets is relative to their own parent
            // and could not be compared with the group's rectangle.
            const QList<QWidget*> controls = box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            // An empty list would let the loop below pass without checking anything.
            ASSERT_FALSE(controls.isEmpty());
            for (const QWidget* control : controls) {
                if (control->isHidden()) continue;
                const std::string name = box->title().toStdString() + "/" + control->metaObject()->className() + " "
                                         + control->objectName().toStdString();
                // Takes the larger of the two in each direction: a hint of 60 by 20 with a minimum
                // of 121 by 0 gives 121 by 20. Edits may be narrower than their preferred width,
                // so width is held to this minimum while height is held to sizeHint.
                const QSize wanted = control->minimumSizeHint().expandedTo(control->minimumSize());
                EXPECT_GE(control->height(), control->sizeHint().height()) << name;
                EXPECT_GE(control->width(), wanted.width()) << name;
                EXPECT_TRUE(inside.contains(control->geometry())) << name;
            }
        }
        // Check boxes and labels show their whole caption.
        for (QWidget* control : Parts(window).tsParams->findChildren<QWidget*>()) {
            // Stricter than the width check above: a caption is cut off as soon as the control is
            // narrower than its sizeHint.
            if (qobject_cast<QCheckBox*>(control) || qobject_cast<QLabel*>(control)) {
                EXPECT_GE(control->width(), control->sizeHint().width()) << control->objectName().toStdString();
            }
        }
        // The page's groups all fit in the page, one below the other.
        EXPECT_LE(Parts(window).gbProxy->geometry().bottom(), Parts(window).tsParams->rect().bottom());
        // Closes this window so that the next size starts with a new one.
        Stop();
    }
}

TEST_F(MainWindowLayout, DisabledActionsIgnoreTheirShortcuts)
{
    Parts(window).SaveFile->setEnabled(false);
    int fired = 0;
    QObject::connect(Parts(window).RunProg, &QAction::triggered, [&] { ++fired; });
    // RunProg starts disabled, as the action table states, so the key must have no effect yet.
    QTest::keyClick(window.get(), Qt::Key_F9);
    EXPECT_EQ(fired, 0);
    Parts(window).RunProg->setEnabled(true);
    // The same key now has to work, which shows that the zero above came from the disabled action
    // and not from a key press that missed the window.
    QTest::keyClick(window.get(), Qt::Key_F9);
    EXPECT_EQ(fired, 1);
}

} // namespace
