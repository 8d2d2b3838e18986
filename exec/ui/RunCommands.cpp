// The Run and Stop commands of the window: hand-offs to the script run (exec/ScriptRun.h),
// which owns everything of a run. The window gives it the request read from its pages and
// the host (log, questions, Run page) and sets its actions from the run's phases.
#include "app/ui/MainFU.h"

#include "util/ui/Application.h"
#include "util/ui/DialogProvider.h"
#include "util/ui/StatusNotice.h"
#include "util/ui/mwCustomEdit.h"
#include "exec/ui/RunLog.h"
#include "exec/ui/ScriptRun.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

namespace {

QString CloseWaitsNotice() { return QStringLiteral("The window closes when the script ends. Stop ends it now."); }

} // namespace

void TfmQuillrunMain::InitRunCommands()
{
    TScriptRunHost host;
    host.logStatus = [this](const std::string& text) { LogStatus(text); };
    host.logError = [this](const std::string& text) { LogError(text); };
    host.appendOutput = [this](std::string_view chunk) { AppendOutput(chunk); };
    host.outputRoom = [this] { return memoRun->HasRoom(); };
    host.saveDocument = [this] {
        SaveFileExecute();
        return FSaved;
    };
    host.confirmRestart = [this] {
        return Dialogs().MessageBox(this, QStringLiteral("Application already running.\rDo you want to restart it ?"),
                                    QStringLiteral("Already running"), TMsgButtons::YesNo, TMsgIcon::None)
            == TMsgResult::Yes;
    };
    host.reportError = [this](const std::string& message) {
        Dialogs().MessageBox(this, FromBytes(message), QStringLiteral("Error"), TMsgButtons::Ok, TMsgIcon::Error);
    };
    host.showRunPage = [this] { Pages->setCurrentWidget(tsRun); };
    host.phaseChanged = [this](TRunPhase phase) { RunPhaseChanged(phase); };
    FScriptRun = std::make_unique<TScriptRun>(std::move(host));
    memoRun->OnRoom = [this] { FScriptRun->OutputRoomAgain(); };
    InitRunLogCommands();

    connect(RunProg, &QAction::triggered, this, [this] {
        Guarded([this] { RunProgExecute(); });
        // A close asked for during the run was confirmed then; it takes effect now.
        if (FScriptRun->CloseIsDue()) close();
    });
    ConnectGuarded(StopProg, this, Dialogs(), [this] { StopProgExecute(); });
    connect(acToggleAutoScroll, &QAction::triggered, this, [this](bool checked) {
        acToggleAutoScroll->setChecked(!checked); // the handler does the flip
        acToggleAutoScrollExecute();
    });
}

TScriptRunRequest TfmQuillrunMain::RunRequest() const
{
    TScriptRunRequest request;
    request.command.javaCommand = FConfig.javaCommand;
    request.command.weblPath = FConfig.weblPath;
    request.command.debug = FConfig.debug;
    request.command.log = FConfig.log;
    request.command.logFileName = FConfig.logFileName;
    request.command.perfCount = FConfig.perfCount;
    request.command.params = ToBytes(edParams->text());
    request.saveOnRun = FConfig.saveOnRun;
    request.proxies = ProxySettings();
    request.script = [this] { return edCode->FileBytes(); };
    return request;
}

void TfmQuillrunMain::RunProgExecute() { FScriptRun->Run(RunRequest()); }

void TfmQuillrunMain::StopProgExecute() { FScriptRun->Stop(); }

bool TfmQuillrunMain::CheckJarPath() { return FScriptRun->CheckJarPath(FConfig.weblPath); }

void TfmQuillrunMain::RunPhaseChanged(TRunPhase phase)
{
    switch (phase) {
    case TRunPhase::Started:
        memoRun->AddRun(TempSource()); // its position lines lead to the document it ran
        acClearLog->setEnabled(false);
        StopProg->setEnabled(true);
        RunProg->setEnabled(false);
        LoadFile->setEnabled(false);
        NewFile->setEnabled(false);
        Reopen1->setEnabled(false);
        break;
    case TRunPhase::CleanedUp:
        LoadFile->setEnabled(true);
        NewFile->setEnabled(true);
        Reopen1->setEnabled(true);
        break;
    case TRunPhase::Ended:
        acClearLog->setEnabled(true);
        StopProg->setEnabled(false);
        RunProg->setEnabled(true);
        break;
    }
}

bool TfmQuillrunMain::Running() const { return FScriptRun->Running(); }
std::intptr_t TfmQuillrunMain::ProcessHandle() const { return FScriptRun->ProcessHandle(); }
const std::string& TfmQuillrunMain::TempSource() const { return FScriptRun->TempSource(); }
const std::string& TfmQuillrunMain::LastCommandLine() const { return FScriptRun->CommandLine(); }

bool TfmQuillrunMain::AcceptDeferredClose(QCloseEvent* e)
{
    if (!FScriptRun->TakeDeferredClose()) return false;
    // The answer given at the request covered the text as it was then; edits typed while
    // the run went on are asked about now, and Cancel keeps the window.
    if (FEdits != FEditsAtCloseRequest && !FormCloseQuery()) {
        ClearStatusNotice(*sbMain, CloseWaitsNotice());
        e->ignore();
        return true;
    }
    SaveSettingsOnClose();
    e->accept();
    return true;
}

bool TfmQuillrunMain::DeferCloseDuringRun(QCloseEvent* e)
{
    if (!FScriptRun->DeferClose()) return false;
    // In the status bar, not the log: a line the script is still writing stays whole.
    ShowStatusNotice(*sbMain, CloseWaitsNotice());
    FEditsAtCloseRequest = FEdits;
    e->ignore();
    // The settings are saved at the request, so that nothing waits on the run's end (a kill
    // meanwhile loses nothing), and again at the real close for what changed after it.
    SaveSettingsOnClose();
    return true;
}
