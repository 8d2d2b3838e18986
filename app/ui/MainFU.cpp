// Creation, showing, activation and closing of the main window.
#include "app/ui/MainFU.h"

#include "util/ui/Application.h"
#include "util/ui/DialogProvider.h"
#include "util/ui/Images.h"
#include "app/FormStorage.h"
#include "util/ui/mwCustomEdit.h"
#include "exec/ui/RunCommands.h"
#include "exec/ui/RunLog.h"
#include "exec/ui/RunLogCommands.h"
#include "about/ui/HelpCommand.h"
#include "highlight/ui/KeywordCommands.h"
#include "search/ui/FindCommands.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

TfmQuillrunMain::TfmQuillrunMain(TMainServices services, QWidget* parent)
    : QMainWindow(parent), FServices(std::move(services))
{
    setObjectName(QStringLiteral("fmQuillrunMain"));
    setWindowTitle(QStringLiteral("WebL Editor - (unnamed)"));
    setWindowIcon(ProgramIcon());
    setGeometry(225, 140, 712, 498);
    BuildLayout();
    BuildActions();
    BuildMenus();
    BuildToolBars();
    menuBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(menuBar(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->exec(menuBar()->mapToGlobal(pos)); });

    ConnectGuarded(NewFile, this, Dialogs(), [this] { NewFileExecute(); });
    ConnectGuarded(LoadFile, this, Dialogs(), [this] { LoadFileExecute(); });
    ConnectGuarded(SaveFile, this, Dialogs(), [this] { SaveFileExecute(); });
    ConnectGuarded(SaveFileAs, this, Dialogs(), [this] { SaveFileAsExecute(); });
    edCode->OnChange = [this] { edCodeChange(); };
    InitRunCommands();
    InitEditCommands();
    InitSearchCommands();
    InitKeywords();
    InitSettingsPersistence();
    InitAboutCommands();
    InitDocumentSafety();
    FormCreate();
}

TfmQuillrunMain::~TfmQuillrunMain() { SaveSettingsOnDestroy(); }

bool TfmQuillrunMain::Guarded(const std::function<void()>& command)
{
    return RunGuarded(this, Dialogs(), command);
}

void TfmQuillrunMain::FormCreate()
{
    FStartupFile = FServices.arguments.empty() ? std::string() : FServices.arguments.front();
}

void TfmQuillrunMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (FShown) return;
    FShown = true;
    RestoreSettings(); // the stored settings are in place before the window's own show handler
    FormShow();
}

void TfmQuillrunMain::FormShow()
{
    // The stored keyword list; any error keeps the list the highlighter has, unreported.
    try {
        LoadKeywords();
    } catch (...) {
    }
}

void TfmQuillrunMain::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TfmQuillrunMain::FormActivate()
{
    OfferRecovery();
    Guarded([this] { CheckFileOnDisk(false); });
    if (FStartupFile.empty()) return;
    // The start-up file is tried once, whether or not opening it succeeds.
    const std::string path = std::exchange(FStartupFile, std::string());
    Guarded([&] { OpenDocument(path); });
}

bool TfmQuillrunMain::FormCloseQuery()
{
    bool canClose = false;
    Guarded([&] { canClose = ConfirmSave(); });
    return canClose;
}

void TfmQuillrunMain::closeEvent(QCloseEvent* e)
{
    if (FRunCommands->AcceptDeferredClose(e)) return;
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    if (FRunCommands->DeferClose(e)) return;
    SaveSettingsOnClose();
    DocumentDiscarded(); // no recovery copy stays after a normal close
    e->accept();
}

void TfmQuillrunMain::mnuEXitClick() { close(); }

void TfmQuillrunMain::contextMenuEvent(QContextMenuEvent* e)
{
    // A right click on the top band (the tool bar area) opens its popup.
    QWidget* child = childAt(e->pos());
    const bool onTopBand = child == ToolBar1 || (child && ToolBar1->isAncestorOf(child))
        || e->pos().y() < centralWidget()->geometry().top();
    if (!onTopBand) {
        QMainWindow::contextMenuEvent(e);
        return;
    }
    PopupMenu1->exec(e->globalPos());
}

void TfmQuillrunMain::PopupMenu1Popup() { Tools2->setChecked(!ToolBar1->isHidden()); }

void TfmQuillrunMain::Tools2Click(bool checkedBefore)
{
    // The click does not toggle the check mark; the next popup sets it afresh.
    Tools2->setChecked(checkedBefore);
    ToolBar1->setVisible(!checkedBefore);
}
