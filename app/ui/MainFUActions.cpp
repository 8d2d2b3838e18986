// The action list, the menus and the tool bars of the main window.
#include "app/ui/MainFU.h"

#include "util/ui/Images.h"
#include "util/ui/mwCustomEdit.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Builds one set of QAction objects from a table and then hangs those same objects in the menus
// and tool bars, so enabling, hiding or re-captioning an action shows in each place that uses it.
// BuildActions has to run first, because the other two methods add the actions through the
// pointers it fills. They also need the editor and the Code page's tool bars, which the
// constructor has BuildLayout make beforehand. Apart from Exit and the tool bar popup, nothing is
// connected to a handler here; the constructor and the Init methods it calls later do that.
struct TActionRow {
    QAction* TfmQuillrunMain::*field;
    const char* name;
    const char* category;
    const char* caption;
    const char* hint;
    QKeySequence shortcut;
    bool enabled;
    int imageIndex; // -1: none
};

// Returning true swallows the tooltip event before the button sees it; other events pass through.
// It holds no state, so one object can serve several buttons.
class TNoToolTips : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::ToolTip; }
};

} // namespace

// Meant to run once: a second call would append a second set to ActionList and leave the first set
// still attached to the window.
void TfmQuillrunMain::BuildActions()
{
    // The pictures come first because the loop below indexes them unchecked; the rows use indexes
    // 0 to 9, so at least ten must be loaded.
    ActiveImages = LoadActiveImages();
    InactiveImages = MakeInactiveImages(ActiveImages);

    // In list order: Run and Stop are the first two.
    const TActionRow rows[] = {
        {&TfmQuillrunMain::RunProg, "RunProg", "Tools", "&Run", "Run", QKeySequence(Qt::Key_F9), false, 0},
        {&TfmQuillrunMain::StopProg, "StopProg", "Tools", "&Stop", "Stop", QKeySequence(Qt::CTRL | Qt::Key_F2), false, 1},
        {&TfmQuillrunMain::LoadFile, "LoadFile", "Files", "Open...", "Load WebL source", QKeySequence(Qt::CTRL | Qt::Key_O), true, 2},
        {&TfmQuillrunMain::EditCopy1, "EditCopy1", "Edit", "&Copy", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C), true, 4},
        {&TfmQuillrunMain::EditCut1, "EditCut1", "Edit", "Cu&t", "Cut", QKeySequence(Qt::CTRL | Qt::Key_X), true, 5},
        {&TfmQuillrunMain::EditPaste1, "EditPaste1", "Edit", "&Paste", "Paste", QKeySequence(Qt::CTRL | Qt::Key_V), true, 6},
        {&TfmQuillrunMain::SaveFile, "SaveFile", "Files", "Save", "Save WebL Source", QKeySequence(Qt::CTRL | Qt::Key_S), false, 3},
        {&TfmQuillrunMain::SaveFileAs, "SaveFileAs", "Files", "Save As...", "Save WebL Source as...",
         QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S), false, 3},
        {&TfmQuillrunMain::NewFile, "NewFile", "Files", "New", "Create new (empty) WebL source", {}, true, 7},
        {&TfmQuillrunMain::OpenWebLHelp, "OpenWebLHelp", "Tools", "WebL Help",
         "Open WebL help (Require Adobe Acrobat reader)", QKeySequence(Qt::Key_F1), true, 8},
        {&TfmQuillrunMain::QuickFind, "QuickFind", "Edit", "QuickFind", "", QKeySequence(Qt::CTRL | Qt::Key_F), true, -1},
        {&TfmQuillrunMain::FindNext, "FindNext", "Edit", "FindNext", "", QKeySequence(Qt::Key_F3), true, -1},
        {&TfmQuillrunMain::acLoadKeywords, "acLoadKeywords", "Keywords", "Load keywords...", "", {}, true, -1},
        {&TfmQuillrunMain::acRestoreDefaultKeyWords, "acRestoreDefaultKeyWords", "Keywords",
         "Restore default keywords", "", {}, true, -1},
        {&TfmQuillrunMain::acToggleAutoScroll, "acToggleAutoScroll", "Tools", "Autoscroll",
         "Toggle autoscroll on/off", {}, true, 9},
    };
    for (const TActionRow& row : rows) {
        auto* action = new QAction(QString::fromLatin1(row.caption), this);
        action->setObjectName(QLatin1String(row.name));
        action->setProperty("category", QString::fromLatin1(row.category));
        action->setProperty("imageIndex", row.imageIndex);
        action->setProperty("hint", QString::fromLatin1(row.hint));
        // With an empty hint Qt falls back to the caption, so QuickFind still gets "QuickFind" as
        // its tooltip.
        if (*row.hint) action->setToolTip(QString::fromLatin1(row.hint));
        action->setShortcut(row.shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setEnabled(row.enabled);
        if (row.imageIndex >= 0) action->setIcon(ActiveImages[static_cast<size_t>(row.imageIndex)]);
        addAction(action); // shortcuts work wherever the focus is in the window
        // The row holds a pointer to a member, so the row for RunProg sets this->RunProg. A new
        // action needs a field in the class and a row here.
        this->*row.field = action;
        ActionList.push_back(action);
    }
    acToggleAutoScroll->setCheckable(true);
    acToggleAutoScroll->setChecked(false);
    // Hiding the action also hides its Tools menu item and its button on the main tool bar.
    acToggleAutoScroll->setVisible(false);
}

void TfmQuillrunMain::BuildMenus()
{
    Files1 = menuBar()->addMenu(QStringLiteral("Files"));
    Files1->setObjectName(QStringLiteral("Files1"));
    Files1->addAction(NewFile);
    Files1->addAction(LoadFile);
    Files1->addAction(SaveFile);
    Files1->addAction(SaveFileAs);
    Files1->addSeparator();
    Reopen1 = Files1->addMenu(QStringLiteral("Recent"));
    Reopen1->setObjectName(QStringLiteral("Reopen1"));
    // The submenu has no entries yet, so it starts greyed.
    Reopen1->setEnabled(false);
    Files1->addSeparator();
    mnuEXit = Files1->addAction(QStringLiteral("Exit"));
    mnuEXit->setObjectName(QStringLiteral("mnuEXit"));
    // Exit goes through close() and so through closeEvent, which can still ask about unsaved text
    // and refuse.
    connect(mnuEXit, &QAction::triggered, this, [this] { mnuEXitClick(); });

    Tools1 = menuBar()->addMenu(QStringLiteral("Tools"));
    Tools1->setObjectName(QStringLiteral("Tools1"));
    Tools1->addAction(RunProg);
    Tools1->addAction(StopProg);
    Tools1->addSeparator();
    Loadkeywords1 = Tools1->addMenu(QStringLiteral("Keywords control"));
    Loadkeywords1->setObjectName(QStringLiteral("Loadkeywords1"));
    Loadkeywords1->addAction(acLoadKeywords);
    Loadkeywords1->addAction(acRestoreDefaultKeyWords);
    Tools1->addAction(acToggleAutoScroll);

    // A plain action on the menu bar, not a menu: a click triggers it at once.
    About1 = menuBar()->addAction(QStringLiteral("About"));
    About1->setObjectName(QStringLiteral("About1"));

    // The editor's popup menu; its shortcuts act while the focus is in the editor.
    pmEditor = new QMenu(this);
    pmEditor->setObjectName(QStringLiteral("pmEditor"));
    Undo1 = pmEditor->addAction(QStringLiteral("Undo"));
    Undo1->setObjectName(QStringLiteral("Undo1"));
    Undo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    pmEditor->addSeparator();
    pmEditor->addAction(EditCopy1);
    pmEditor->addAction(EditCut1);
    pmEditor->addAction(EditPaste1);
    pmEditor->addSeparator();
    SelectAll1 = pmEditor->addAction(QStringLiteral("Select All"));
    SelectAll1->setObjectName(QStringLiteral("SelectAll1"));
    SelectAll1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // With the window-wide context of the listed actions, Ctrl+A pressed in a box such as the
    // program parameters would select the script instead of the box's text.
    for (QAction* item : {Undo1, SelectAll1}) item->setShortcutContext(Qt::WidgetShortcut);
    edCode->SetPopupMenu(pmEditor);

    // The popup of the top band: one item that shows or hides the main tool bar.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Tools2 = PopupMenu1->addAction(QStringLiteral("Tools"));
    Tools2->setObjectName(QStringLiteral("Tools2"));
    Tools2->setCheckable(true);
    // Qt flips the check mark before it emits triggered, so the state before the click is the
    // opposite of checked. With the bar visible, a click delivers false, Tools2Click gets true and
    // hides the bar.
    connect(Tools2, &QAction::triggered, this, [this](bool checked) { Tools2Click(!checked); });
    // The check mark is taken from the bar at each popup, so it stays right when the bar was shown
    // or hidden by other means.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
}

void TfmQuillrunMain::BuildToolBars()
{
    ToolBar1 = new QToolBar(QStringLiteral("ToolBar1"), this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setMovable(true);
    ToolBar1->setFloatable(true);
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    // The bar makes a QToolButton itself for a plain action, and widgetForAction fetches it. The
    // cast is unchecked, so pass only plain actions, not ones that bring their own widget.
    const auto button = [&](QToolBar* bar, QAction* action) {
        bar->addAction(action);
        auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        b->setFixedSize(25, 25);
        b->setAutoRaise(true);
        return b;
    };
    button(ToolBar1, NewFile)->setObjectName(QStringLiteral("ToolButton8"));
    button(ToolBar1, LoadFile)->setObjectName(QStringLiteral("ToolButton3"));
    button(ToolBar1, SaveFile)->setObjectName(QStringLiteral("ToolButton4"));
    // A fixed 8-pixel gap; the bar takes ownership of the widget.
    auto* separator = new QWidget(ToolBar1);
    separator->setObjectName(QStringLiteral("ToolButton1"));
    separator->setFixedWidth(8);
    ToolBar1->addWidget(separator);
    btnGo = button(ToolBar1, RunProg);
    btnGo->setObjectName(QStringLiteral("btnGo"));
    btnStop = button(ToolBar1, StopProg);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnAutoScrollToggle = button(ToolBar1, acToggleAutoScroll);
    btnAutoScrollToggle->setObjectName(QStringLiteral("btnAutoScrollToggle"));

    // The Code page's tool bars show the greyed pictures while disabled, and no tooltips.
    static TNoToolTips noToolTips;
    // The image numbers repeat the imageIndex values of the table in BuildActions, so change both
    // together. Copy, for example, uses picture 4 from both the active and the greyed list.
    for (auto [bar, action, image] : {std::tuple{ToolBar2, EditCopy1, 4}, std::tuple{ToolBar2, EditCut1, 5},
                                      std::tuple{ToolBar2, EditPaste1, 6}, std::tuple{ToolBar3, OpenWebLHelp, 8}}) {
        // This replaces the icon set in BuildActions on the shared action itself, so the editor's
        // popup menu gets the greyed picture too.
        action->setIcon(WithDisabledPicture(ActiveImages[static_cast<size_t>(image)],
                                            InactiveImages[static_cast<size_t>(image)]));
        // Installing a filter does not transfer ownership. The filter is static because Qt drops a
        // destroyed one, and the tooltips would come back once this method returned.
        button(bar, action)->installEventFilter(&noToolTips);
    }
    // The loop does not keep its buttons, so this one is looked up again. It must follow the loop,
    // since before it the bar has no button for the action and the lookup gives null.
    qobject_cast<QToolButton*>(ToolBar3->widgetForAction(OpenWebLHelp))->setObjectName(QStringLiteral("ToolButton7"));
}
