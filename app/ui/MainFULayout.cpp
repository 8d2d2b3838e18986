// The widgets of the main window's three pages and its status bar.
#include "app/ui/MainFU.h"

#include "util/ui/Application.h"
#include "util/ui/BrowseEdit.h"
#include "util/ui/DialogProvider.h"
#include "app/FormStorage.h"
#include "util/ui/mwCustomEdit.h"
#include "exec/ui/RunLog.h"
#include "util/FileSystem.h"
#include "util/StrUtils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The width is in pixels and does not follow the font; only the height does. The parent owns the
// edit.
QLineEdit* FixedEdit(QWidget* parent, int width)
{
    auto* edit = new QLineEdit(parent);
    edit->setFixedWidth(width);
    return edit;
}

// An edit of the design's width where the page has room; narrower, down to the width an
// edit usually has, where a larger font leaves less.
class TDesignWidthEdit final : public QLineEdit {
public:
    // The range runs from the smaller of the two widths up to the design's. With a width of 537
    // and a usual hint of 140 the edit may take 140 to 537. With a width of 100 both limits are
    // 100, so the minimum can't pass the maximum.
    TDesignWidthEdit(QWidget* parent, int width) : QLineEdit(parent), FWidth(width)
    {
        setMinimumWidth(std::min(width, QLineEdit::sizeHint().width()));
        setMaximumWidth(width);
    }
    // The proxy grid aligns these edits left, and an aligned widget gets no more than its hint, so
    // the design's width has to be reported here. The height comes from the base class and follows
    // the font.
    QSize sizeHint() const override { return {FWidth, QLineEdit::sizeHint().height()}; }

private:
    int FWidth;
};

// A group as high as the design says, or as its controls need with a larger font.
class TDesignHeightGroup final : public QGroupBox {
public:
    TDesignHeightGroup(const QString& caption, QWidget* parent, int height) : QGroupBox(caption, parent), FHeight(height)
    {
        // A fixed vertical policy makes the height from sizeHint the only one the layout may give,
        // so spare room on the page does not stretch the group.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // The base hint covers the controls in the group's layout. For a design height of 89, controls
    // that need 70 give 89, and controls that need 110 with a larger font give 110, so nothing is
    // cut off.
    QSize sizeHint() const override
    {
        const QSize hint = QGroupBox::sizeHint();
        return {hint.width(), std::max(FHeight, hint.height())};
    }

private:
    int FHeight;
};

} // namespace

// Makes the widgets that the Init methods for keywords, run and search commands later copy as
// pointers, so it has to run before them. The tabs stand in the order of the three page calls:
// Run, Code, Configuration.
void TfmQuillrunMain::BuildLayout()
{
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->setTabPosition(QTabWidget::West);
    Pages->setUsesScrollButtons(false);
    setCentralWidget(Pages);
    BuildRunPage();
    BuildCodePage();
    BuildConfigurationPage();
    Pages->setCurrentWidget(tsRun);
    BuildStatusBar();
    NameControlsForScreenReaders();
}

void TfmQuillrunMain::BuildRunPage()
{
    // Made without a parent: addTab below gives the page to the tab widget, which owns it from
    // then on.
    tsRun = new QWidget;
    tsRun->setObjectName(QStringLiteral("tsRun"));
    auto* layout = new QVBoxLayout(tsRun);
    layout->setContentsMargins(0, 0, 0, 0);
    memoRun = new TRunLog(tsRun);
    memoRun->setObjectName(QStringLiteral("memoRun"));
    layout->addWidget(memoRun);
    Pages->addTab(tsRun, QStringLiteral("Run"));
}

void TfmQuillrunMain::BuildCodePage()
{
    // The Code page keeps its own band area so that its tool bars float and dock too.
    CoolBar2 = new QMainWindow(nullptr, Qt::Widget);
    CoolBar2->setObjectName(QStringLiteral("CoolBar2"));
    // The page and its band area are one object under two pointers, and the name it ends up with
    // is tsCode. It is a QMainWindow with the Qt::Widget flag, which lets it sit inside a tab
    // instead of opening as a window.
    tsCode = CoolBar2;
    tsCode->setObjectName(QStringLiteral("tsCode"));
    // The bands have no popup: Qt's own one would let a right click hide a band for good.
    CoolBar2->setContextMenuPolicy(Qt::PreventContextMenu);

    ToolBar2 = new QToolBar(QStringLiteral("ToolBar2"), CoolBar2);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setMinimumWidth(70);
    ToolBar3 = new QToolBar(QStringLiteral("ToolBar3"), CoolBar2);
    ToolBar3->setObjectName(QStringLiteral("ToolBar3"));
    ToolBar3->setMinimumSize(25, 22);
    Panel1 = new QToolBar(QStringLiteral("Panel1"), CoolBar2);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setMinimumWidth(200);
    // A tool bar lays out single widgets, so the label and the edit share one container and move,
    // float and dock as one band. The stretch of 1 gives the band's spare width to the edit.
    auto* panel = new QWidget(Panel1);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(4, 0, 0, 0);
    panelLayout->addWidget(new QLabel(QStringLiteral("Program Parameters:"), panel));
    edParams = new QLineEdit(panel);
    edParams->setObjectName(QStringLiteral("edParams"));
    panelLayout->addWidget(edParams, 1);
    Panel1->addWidget(panel);
    // The bars enter the top area in the order of this list, which is their starting order from
    // the left.
    for (QToolBar* bar : {ToolBar2, ToolBar3, Panel1}) {
        bar->setIconSize(QSize(16, 16));
        bar->setMovable(true);
        bar->setFloatable(true);
        CoolBar2->addToolBar(Qt::TopToolBarArea, bar);
    }

    // The keyword, search and run commands all keep this pointer, so the editor has to last as
    // long as they use it and can't be swapped for another one later.
    edCode = new TmwCustomEdit(CoolBar2);
    edCode->setObjectName(QStringLiteral("edCode"));
    CoolBar2->setCentralWidget(edCode);
    Pages->addTab(tsCode, QStringLiteral("Code"));
}

void TfmQuillrunMain::BuildConfigurationPage()
{
    tsParams = new QWidget;
    tsParams->setObjectName(QStringLiteral("tsParams"));
    auto* page = new QVBoxLayout(tsParams);
    page->setContentsMargins(4, 4, 4, 4);
    page->setSpacing(4);

    // Each call appends its box to the page, so the order of the calls below is the order of the
    // groups from top to bottom. The height is the design's minimum, not a limit.
    const auto group = [&](const QString& caption, int height) {
        auto* box = new TDesignHeightGroup(caption, tsParams, height);
        page->addWidget(box);
        return box;
    };

    gbJava = group(QStringLiteral("JAVA Configuration"), 89);
    {
        auto* grid = new QGridLayout(gbJava);
        edWeblPath = new TBrowseEdit(gbJava);
        edWeblPath->setObjectName(QStringLiteral("edWeblPath"));
        // A cancelled dialog gives an empty optional rather than an empty path, so the caller can
        // tell a cancel from a choice. The other browse handlers on this page do the same.
        edWeblPath->OnBrowse = [this](const QString& current) -> std::optional<QString> {
            auto folder = Dialogs().FolderName(this, ToBytes(current));
            if (!folder) return std::nullopt;
            // The jar folder is the text up to its last separator: keep one at the end.
            return FromBytes(AddTrailingBackslash(*folder));
        };
        edJRE = new TBrowseEdit(gbJava);
        edJRE->setObjectName(QStringLiteral("edJRE"));
        // Unlike the jar folder above, this one goes back as chosen, with no separator added.
        edJRE->OnBrowse = [this](const QString& current) -> std::optional<QString> {
            auto folder = Dialogs().FolderName(this, ToBytes(current));
            if (!folder) return std::nullopt;
            return FromBytes(*folder);
        };
        auto* lbWeblPath = new QLabel(QStringLiteral("WebL JAR path"), gbJava);
        lbWeblPath->setObjectName(QStringLiteral("lbWeblPath"));
        // Label1: the caption of the Java command line box.
        auto* Label1 = new QLabel(QStringLiteral("JAVA engine CMD line"), gbJava);
        Label1->setObjectName(QStringLiteral("Label1"));
        grid->addWidget(lbWeblPath, 0, 0);
        grid->addWidget(edWeblPath, 0, 1);
        grid->addWidget(Label1, 1, 0);
        grid->addWidget(edJRE, 1, 1);
        // Column 1 takes all the spare width, so the path edits grow with the window while the
        // captions keep theirs.
        grid->setColumnStretch(1, 1);
    }

    gbWebl = group(QStringLiteral("WebL parameters"), 96);
    {
        auto* grid = new QGridLayout(gbWebl);
        cbDebug = new QCheckBox(QStringLiteral("Debug output"), gbWebl);
        cbLog = new QCheckBox(QStringLiteral("Log file"), gbWebl);
        edLogFileName = new TBrowseEdit(gbWebl);
        // Picks a file, not a folder. The dialog starts from the name now in the edit.
        edLogFileName->OnBrowse = [this](const QString& current) -> std::optional<QString> {
            TFileDialogOptions options;
            options.filter = AllFilesFilter();
            options.fileName = ToBytes(current);
            options.createPrompt = true;
            auto file = Dialogs().OpenFileName(this, options);
            if (!file) return std::nullopt;
            return FromBytes(*file);
        };
        cbPerfCount = new QCheckBox(QStringLiteral("Performance counter"), gbWebl);
        grid->addWidget(cbDebug, 0, 0);
        grid->addWidget(cbLog, 1, 0);
        grid->addWidget(edLogFileName, 1, 1);
        grid->addWidget(cbPerfCount, 2, 0);
        grid->setColumnStretch(1, 1);
    }

    gbEditor = group(QStringLiteral("Editor options"), 72);
    {
        auto* grid = new QGridLayout(gbEditor);
        cbBackup = new QCheckBox(QStringLiteral("Create backups"), gbEditor);
        cbSaveOnRun = new QCheckBox(QStringLiteral("Save source on run"), gbEditor);
        grid->addWidget(cbBackup, 0, 0);
        grid->addWidget(cbSaveOnRun, 1, 0);
        // Column 1 is empty here; stretching it keeps the check boxes at their natural width on
        // the left.
        grid->setColumnStretch(1, 1);
    }

    gbProxy = group(QStringLiteral("Proxy Settings"), 120);
    {
        auto* grid = new QGridLayout(gbProxy);
        grid->setVerticalSpacing(2);
        // Qt's default Tab order is the order in which widgets are made, so these eight lines also
        // set the way through the group: check box, host, port, bypass list, first for HTTP and
        // then for FTP.
        cbHTTPProxy = new QCheckBox(QStringLiteral("HTTP Proxy"), gbProxy);
        edHTTPHost = FixedEdit(gbProxy, 185);
        edHTTPPort = FixedEdit(gbProxy, 121);
        edHTTPNonProxyHosts = new TDesignWidthEdit(gbProxy, 537);
        cbFTPProxy = new QCheckBox(QStringLiteral("FTP Proxy"), gbProxy);
        edFTPHost = FixedEdit(gbProxy, 185);
        edFTPPort = FixedEdit(gbProxy, 121);
        edFTPNonProxyHosts = new TDesignWidthEdit(gbProxy, 537);
        int row = 0;
        // Each proxy takes two grid rows: HTTP gets 0 and 1, FTP gets 2 and 3. The order inside
        // each tuple has to match the names of the binding, since three of the four members are
        // edits of some kind and a swap would still compile.
        for (auto [check, host, port, bypass] : {std::tuple{cbHTTPProxy, edHTTPHost, edHTTPPort, edHTTPNonProxyHosts},
                                                 std::tuple{cbFTPProxy, edFTPHost, edFTPPort, edFTPNonProxyHosts}}) {
            grid->addWidget(check, row, 0);
            grid->addWidget(new QLabel(QStringLiteral("Host"), gbProxy), row, 1);
            grid->addWidget(host, row, 2);
            grid->addWidget(new QLabel(QStringLiteral("Port"), gbProxy), row, 3);
            grid->addWidget(port, row, 4, Qt::AlignLeft);
            // Starts under the host edit and spans columns 2 to 5. Column 5 is the one that
            // stretches, which gives the edit room to reach its full 537 pixels without widening
            // the host and port columns.
            grid->addWidget(bypass, row + 1, 2, 1, 4, Qt::AlignLeft);
            row += 2;
        }
        grid->setColumnStretch(5, 1);
    }
    // Takes the height left over, so the groups stay packed at the top of the page.
    page->addStretch(1);

    // The table copies the pointers as it is built, so it has to stay below the lines that make
    // the widgets. A new control needs its own entry here to get an object name.
    const std::pair<QWidget*, const char*> names[] = {
        {cbDebug, "cbDebug"}, {cbLog, "cbLog"}, {edLogFileName, "edLogFileName"}, {cbPerfCount, "cbPerfCount"},
        {cbBackup, "cbBackup"}, {cbSaveOnRun, "cbSaveOnRun"}, {cbHTTPProxy, "cbHTTPProxy"},
        {edHTTPHost, "edHTTPHost"}, {edHTTPPort, "edHTTPPort"}, {edHTTPNonProxyHosts, "edHTTPNonProxyHosts"},
        {cbFTPProxy, "cbFTPProxy"}, {edFTPHost, "edFTPHost"}, {edFTPPort, "edFTPPort"},
        {edFTPNonProxyHosts, "edFTPNonProxyHosts"},
    };
    for (const auto& [widget, name] : names) widget->setObjectName(QLatin1String(name));
    Pages->addTab(tsParams, QStringLiteral("Configuration"));
}

void TfmQuillrunMain::BuildStatusBar()
{
    sbMain = new QStatusBar(this);
    sbMain->setObjectName(QStringLiteral("sbMain"));
    const int widths[2] = {80, 50};
    // Panel 0 is 80 pixels wide and panel 1 is 50; the search commands get panel 1 for their
    // notes. Both are added as ordinary widgets, not permanent ones, so a temporary message on the
    // status bar hides them while it shows.
    for (int i = 0; i < 2; ++i) {
        sbPanels[i] = new QLabel(sbMain);
        sbPanels[i]->setFixedWidth(widths[i]);
        sbPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        sbMain->addWidget(sbPanels[i]);
    }
    setStatusBar(sbMain);
}
