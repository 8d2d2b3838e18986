// Quillrun's main window as plain Qt widgets with nothing behind them: the same menus, tool
// bars, West tabs, pages, controls and status bar, shown on the Run page, but no settings,
// keyword list, pictures, recovery or commands. Its start-up is the floor of that layout on
// this stack, so Quillrun's start-up over it is what the program itself adds.
#include <Qsci/qsciscintilla.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A blank picture of the tool bars' size: Quillrun's own pictures are part of its work.
QIcon BlankIcon()
{
    QPixmap pixmap(16, 16);
    // A new QPixmap starts with undefined pixels, so it is filled before the icon copies it.
    pixmap.fill(Qt::gray);
    return QIcon(pixmap);
}

// A group box that keeps its height in a layout: the fixed vertical policy makes the height in
// sizeHint binding, so spare space in the page goes elsewhere. The width stays flexible.
class TFixedHeightGroup final : public QGroupBox {
public:
    TFixedHeightGroup(const QString& caption, QWidget* parent, int height) : QGroupBox(caption, parent), FHeight(height)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // The requested height is a minimum. With 89 asked for and contents that need 110, the box is
    // 110 high, so a larger font or style does not squeeze the rows; contents that need 70 still
    // give 89.
    QSize sizeHint() const override { return {QGroupBox::sizeHint().width(), std::max(FHeight, QGroupBox::sizeHint().height())}; }

private:
    int FHeight;
};

// The edit has the only stretch factor, so it takes the width the button leaves. Zero margins and
// spacing let the pair fill its grid cell like a single control. A null parent is allowed, since
// the layout the box is added to gives it one.
QWidget* BrowseBox(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new QLineEdit(box), 1);
    auto* button = new QToolButton(box);
    button->setText(QStringLiteral("..."));
    layout->addWidget(button);
    return box;
}

QLineEdit* FixedEdit(QWidget* parent, int width)
{
    auto* edit = new QLineEdit(parent);
    edit->setFixedWidth(width);
    return edit;
}

// An empty scroll area takes the log's place. Both scroll bars are forced on because without
// contents they would not appear, and their layout and painting would be left out of the measured
// start-up. The page has no parent until addTab takes it over.
QWidget* RunPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* log = new QAbstractScrollArea(page);
    log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(log);
    return page;
}

QWidget* CodePage(const QList<QAction*>& editActions, QAction* help)
{
    // A main window serves as the tab page because that class provides tool bar areas: the three
    // bars sit above the editor inside the page, apart from the outer window's own bar.
    auto* page = new QMainWindow(nullptr, Qt::Widget);
    auto* clipboard = new QToolBar(QStringLiteral("ToolBar2"), page);
    auto* helpBar = new QToolBar(QStringLiteral("ToolBar3"), page);
    auto* parameters = new QToolBar(QStringLiteral("Panel1"), page);
    auto* panel = new QWidget(parameters);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(4, 0, 0, 0);
    panelLayout->addWidget(new QLabel(QStringLiteral("Program Parameters:"), panel));
    panelLayout->addWidget(new QLineEdit(panel), 1);
    parameters->addWidget(panel);
    // The bar only refers to these actions. They belong to the outer window, which must outlive
    // the page's use of them.
    for (QAction* action : editActions) clipboard->addAction(action);
    helpBar->addAction(help);
    for (QToolBar* bar : {clipboard, helpBar, parameters}) {
        bar->setIconSize(QSize(16, 16));
        page->addToolBar(Qt::TopToolBarArea, bar);
    }
    page->setCentralWidget(new QsciScintilla(page));
    return page;
}

QWidget* ConfigurationPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    // Each call appends a box below the previous one and returns the grid installed in it.
    // Whatever is added to that grid becomes a child of the box, which is why the controls below
    // can be created without a parent.
    const auto group = [&](const QString& caption, int height) {
        auto* box = new TFixedHeightGroup(caption, page, height);
        layout->addWidget(box);
        return new QGridLayout(box);
    };
    QGridLayout* grid = group(QStringLiteral("JAVA Configuration"), 89);
    grid->addWidget(new QLabel(QStringLiteral("WebL JAR path")), 0, 0);
    grid->addWidget(BrowseBox(nullptr), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("JAVA engine CMD line")), 1, 0);
    grid->addWidget(BrowseBox(nullptr), 1, 1);
    grid = group(QStringLiteral("WebL parameters"), 96);
    grid->addWidget(new QCheckBox(QStringLiteral("Debug output")), 0, 0);
    grid->addWidget(new QCheckBox(QStringLiteral("Log file")), 1, 0);
    grid->addWidget(BrowseBox(nullptr), 1, 1);
    grid->addWidget(new QCheckBox(QStringLiteral("Performance counter")), 2, 0);
    grid = group(QStringLiteral("Editor options"), 72);
    grid->addWidget(new QCheckBox(QStringLiteral("Create backups")), 0, 0);
    grid->addWidget(new QCheckBox(QStringLiteral("Save source on run")), 1, 0);
    grid = group(QStringLiteral("Proxy Settings"), 120);
    // Each proxy takes two grid rows, so HTTP uses rows 0 and 1 and FTP rows 2 and 3. The second
    // row holds only the wide edit, starting under the host edit in column 2.
    int row = 0;
    for (const char* proxy : {"HTTP Proxy", "FTP Proxy"}) {
        grid->addWidget(new QCheckBox(QString::fromLatin1(proxy)), row, 0);
        grid->addWidget(new QLabel(QStringLiteral("Host")), row, 1);
        grid->addWidget(FixedEdit(nullptr, 185), row, 2);
        grid->addWidget(new QLabel(QStringLiteral("Port")), row, 3);
        grid->addWidget(FixedEdit(nullptr, 121), row, 4, Qt::AlignLeft);
        auto* bypass = new QLineEdit;
        bypass->setMaximumWidth(537);
        grid->addWidget(bypass, row + 1, 2, 1, 4, Qt::AlignLeft);
        row += 2;
    }
    // The stretch takes the height left over, which keeps the fixed-height groups together at the
    // top.
    layout->addStretch(1);
    return page;
}

} // namespace

// The application object comes first, since pixmaps and widgets need it. The actions follow,
// because the menus, the main bar and the Code page all share them, and the pages are built before
// the window is shown.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    const QIcon icon = BlankIcon();
    const auto action = [&](const char* caption, bool withIcon) {
        auto* a = new QAction(QString::fromLatin1(caption), &window);
        if (withIcon) a->setIcon(icon);
        window.addAction(a);
        return a;
    };
    QAction* run = action("&Run", true);
    QAction* stop = action("&Stop", true);
    QAction* open = action("Open...", true);
    QAction* copy = action("&Copy", true);
    QAction* cut = action("Cu&t", true);
    QAction* paste = action("&Paste", true);
    QAction* save = action("Save", true);
    QAction* saveAs = action("Save As...", true);
    QAction* newFile = action("New", true);
    QAction* help = action("WebL Help", true);
    QAction* loadKeywords = action("Load keywords...", false);
    QAction* defaultKeywords = action("Restore default keywords", false);
    QAction* autoScroll = action("Autoscroll", true);
    // Visibility belongs to the action, so its entry in the Tools menu and its button on the main
    // bar are both created but hidden.
    autoScroll->setVisible(false);
    // Disabling the action greys it out wherever it is shown, in the menus and on the bar alike.
    for (QAction* disabled : {run, stop, save, saveAs}) disabled->setEnabled(false);

    QMenu* files = window.menuBar()->addMenu(QStringLiteral("Files"));
    files->addActions({newFile, open, save, saveAs});
    files->addSeparator();
    files->addMenu(QStringLiteral("Recent"))->setEnabled(false);
    files->addSeparator();
    files->addAction(QStringLiteral("Exit"));
    QMenu* tools = window.menuBar()->addMenu(QStringLiteral("Tools"));
    tools->addActions({run, stop});
    tools->addSeparator();
    tools->addMenu(QStringLiteral("Keywords control"))->addActions({loadKeywords, defaultKeywords});
    tools->addAction(autoScroll);
    window.menuBar()->addAction(QStringLiteral("About"));

    auto* mainBar = new QToolBar(QStringLiteral("ToolBar1"), &window);
    mainBar->setIconSize(QSize(16, 16));
    window.addToolBar(Qt::TopToolBarArea, mainBar);
    mainBar->addActions({newFile, open, save});
    mainBar->addSeparator();
    mainBar->addActions({run, stop, autoScroll});
    // The bar creates a button as each action is added, so this has to follow the addActions
    // calls; a button added later would keep its natural size.
    for (QToolButton* button : mainBar->findChildren<QToolButton*>()) button->setFixedSize(25, 25);

    auto* pages = new QTabWidget(&window);
    pages->setTabPosition(QTabWidget::West);
    pages->setUsesScrollButtons(false);
    window.setCentralWidget(pages);
    pages->addTab(RunPage(), QStringLiteral("Run"));
    pages->addTab(CodePage({copy, cut, paste}, help), QStringLiteral("Code"));
    pages->addTab(ConfigurationPage(), QStringLiteral("Configuration"));
    // Only the Run page is shown at start. The other two pages are fully built, so constructing
    // the editor counts towards start-up, but painting it does not.
    pages->setCurrentIndex(0);

    auto* status = new QStatusBar(&window);
    for (int width : {80, 50}) {
        auto* panel = new QLabel(status);
        panel->setFixedWidth(width);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        status->addWidget(panel);
    }
    window.setStatusBar(status);

    window.setWindowTitle(QStringLiteral("Quillrun"));
    // The same size as the bare editor window, so both floors are measured over equal window
    // areas.
    window.resize(712, 498);
    window.show();
    return application.exec();
}
