// The main window as it first appears: actions in list order with their settings, menus,
// tool bars, pages, status bar and the tool bar popup.
#include "support/MainWindowFixture.h"

#include "app/ui/BrowseEdit.h"
#include "exec/ui/RunLog.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

class MainWindowLayout : public MainWindowFixture {};

TEST_F(MainWindowLayout, ActionsInListOrderWithTheirSettings)
{
    struct TRow {
        const char* name;
        const char* category;
        const char* caption;
        const char* hint;
        QKeySequence shortcut;
        bool enabled;
        int image;
    };
    const TRow rows[] = {
        {"RunProg", "Tools", "&Run", "Run", QKeySequence(QStringLiteral("F9")), false, 0},
        {"StopProg", "Tools", "&Stop", "Stop", QKeySequence(QStringLiteral("Ctrl+F2")), false, 1},
        {"LoadFile", "Files", "Open...", "Load WebL source", {}, true, 2},
        {"EditCopy1", "Edit", "&Copy", "Copy", QKeySequence(QStringLiteral("Ctrl+C")), true, 4},
        {"EditCut1", "Edit", "Cu&t", "Cut", QKeySequence(QStringLiteral("Ctrl+X")), true, 5},
        {"EditPaste1", "Edit", "&Paste", "Paste", QKeySequence(QStringLiteral("Ctrl+V")), true, 6},
        {"SaveFile", "Files", "Save", "Save WebL Source", {}, false, 3},
        {"SaveFileAs", "Files", "Save As...", "Save WebL Source as...", {}, false, 3},
        {"NewFile", "Files", "New", "Create new (empty) WebL source", {}, true, 7},
        {"OpenWebLHelp", "Tools", "WebL Help", "Open WebL help (Require Adobe Acrobat reader)",
         QKeySequence(QStringLiteral("F1")), true, 8},
        {"QuickFind", "Edit", "QuickFind", "", QKeySequence(QStringLiteral("Ctrl+F")), true, -1},
        {"FindNext", "Edit", "FindNext", "", QKeySequence(QStringLiteral("F3")), true, -1},
        {"acLoadKeywords", "Keywords", "Load keywords...", "", {}, true, -1},
        {"acRestoreDefaultKeyWords", "Keywords", "Restore default keywords", "", {}, true, -1},
        {"acToggleAutoScroll", "Tools", "Autoscroll", "Toggle autoscroll on/off", {}, true, 9},
    };
    ASSERT_EQ(window->ActionList.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const QAction* a = window->ActionList[i];
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(a->objectName(), QLatin1String(rows[i].name));
        EXPECT_EQ(a->property("category").toString(), QLatin1String(rows[i].category));
        EXPECT_EQ(a->text(), QLatin1String(rows[i].caption));
        EXPECT_EQ(a->property("hint").toString(), QLatin1String(rows[i].hint));
        EXPECT_EQ(a->shortcut(), rows[i].shortcut);
        if (a->isVisible()) { // Qt disables hidden actions
            EXPECT_EQ(a->isEnabled(), rows[i].enabled);
        }
        EXPECT_EQ(a->property("imageIndex").toInt(), rows[i].image);
        EXPECT_EQ(a->icon().isNull(), rows[i].image < 0);
    }
    EXPECT_FALSE(window->acToggleAutoScroll->isVisible());
    EXPECT_FALSE(window->acToggleAutoScroll->isChecked());
    EXPECT_EQ(window->ActiveImages.size(), 10u);
    EXPECT_EQ(window->InactiveImages.size(), 10u);
}

TEST_F(MainWindowLayout, MenusAndToolBars)
{
    const auto captions = [](const QList<QAction*>& actions) {
        QStringList list;
        for (const QAction* a : actions) list << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return list;
    };
    EXPECT_EQ(captions(window->menuBar()->actions()), (QStringList{"Files", "Tools", "About"}));
    EXPECT_EQ(captions(window->Files1->actions()),
              (QStringList{"New", "Open...", "Save", "Save As...", "-", "Recent", "-", "Exit"}));
    EXPECT_EQ(captions(window->Tools1->actions()),
              (QStringList{"&Run", "&Stop", "-", "Keywords control", "Autoscroll"}));
    EXPECT_EQ(captions(window->Loadkeywords1->actions()),
              (QStringList{"Load keywords...", "Restore default keywords"}));
    EXPECT_EQ(captions(window->pmEditor->actions()),
              (QStringList{"Undo", "-", "&Copy", "Cu&t", "&Paste", "-", "Select All"}));
    EXPECT_EQ(window->Undo1->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_EQ(window->SelectAll1->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));

    QStringList buttons;
    for (QAction* a : window->ToolBar1->actions()) {
        QWidget* w = window->ToolBar1->widgetForAction(a);
        buttons << (w ? w->objectName() : QString());
    }
    EXPECT_EQ(buttons, (QStringList{"ToolButton8", "ToolButton3", "ToolButton4", "ToolButton1", "btnGo", "btnStop",
                                    "btnAutoScrollToggle"}));
    EXPECT_TRUE(window->btnAutoScrollToggle->isHidden());
    EXPECT_EQ(window->btnGo->size(), QSize(25, 25));
    for (QToolBar* bar : {window->ToolBar1, window->ToolBar2, window->ToolBar3, window->Panel1}) {
        EXPECT_TRUE(bar->isMovable()) << bar->objectName().toStdString();
        EXPECT_TRUE(bar->isFloatable()) << bar->objectName().toStdString();
    }
    EXPECT_EQ(window->ToolBar2->actions(), (QList<QAction*>{window->EditCopy1, window->EditCut1, window->EditPaste1}));
    EXPECT_EQ(window->ToolBar3->actions(), (QList<QAction*>{window->OpenWebLHelp}));
}

TEST_F(MainWindowLayout, PagesStatusBarAndConfiguration)
{
    ASSERT_EQ(window->Pages->count(), 3);
    EXPECT_EQ(window->Pages->tabPosition(), QTabWidget::West);
    EXPECT_EQ(window->Pages->tabText(0), "Run");
    EXPECT_EQ(window->Pages->tabText(1), "Code");
    EXPECT_EQ(window->Pages->tabText(2), "Configuration");
    EXPECT_EQ(window->sbPanels[0]->width(), 80);
    EXPECT_EQ(window->sbPanels[1]->width(), 50);
    EXPECT_TRUE(window->sbPanels[0]->text().isEmpty());

    const std::pair<QGroupBox*, std::pair<const char*, int>> groups[] = {
        {window->gbJava, {"JAVA Configuration", 89}}, {window->gbWebl, {"WebL parameters", 96}},
        {window->gbEditor, {"Editor options", 72}}, {window->gbProxy, {"Proxy Settings", 120}},
    };
    for (const auto& [box, expected] : groups) {
        EXPECT_EQ(box->title(), QLatin1String(expected.first));
        EXPECT_EQ(box->height(), expected.second);
    }
    EXPECT_EQ(window->edWeblPath->Text(), "/opt/webl/");
    EXPECT_EQ(window->edJRE->Text(), "java -cp");
    for (QCheckBox* box : {window->cbDebug, window->cbLog, window->cbPerfCount, window->cbBackup,
                           window->cbSaveOnRun, window->cbHTTPProxy, window->cbFTPProxy})
        EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
    EXPECT_TRUE(window->edLogFileName->isEnabled());
    EXPECT_EQ(window->edHTTPHost->width(), 185);
    EXPECT_EQ(window->edHTTPPort->width(), 121);
    EXPECT_EQ(window->edHTTPNonProxyHosts->width(), 537);
    EXPECT_EQ(window->edFTPHost->width(), 185);
    EXPECT_EQ(window->edFTPPort->width(), 121);
    EXPECT_EQ(window->edFTPNonProxyHosts->width(), 537);
}

TEST_F(MainWindowLayout, ToolsItemOfTheBandPopupTogglesTheMainToolBar)
{
    window->PopupMenu1Popup();
    EXPECT_TRUE(window->Tools2->isChecked());
    window->Tools2->trigger(); // the click: checked, so the tool bar hides
    EXPECT_TRUE(window->ToolBar1->isHidden());
    EXPECT_TRUE(window->Tools2->isChecked()); // the click leaves the mark; the popup sets it
    window->PopupMenu1Popup();
    EXPECT_FALSE(window->Tools2->isChecked());
    window->Tools2->trigger();
    EXPECT_FALSE(window->ToolBar1->isHidden());
}

TEST_F(MainWindowLayout, DisabledActionsIgnoreTheirShortcuts)
{
    window->SaveFile->setEnabled(false);
    int fired = 0;
    QObject::connect(window->RunProg, &QAction::triggered, [&] { ++fired; });
    QTest::keyClick(window.get(), Qt::Key_F9);
    EXPECT_EQ(fired, 0);
    window->RunProg->setEnabled(true);
    QTest::keyClick(window.get(), Qt::Key_F9);
    EXPECT_EQ(fired, 1);
}

} // namespace
