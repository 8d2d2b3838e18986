// The window's side of running scripts: it makes the run log's commands and the Run and Stop
// commands (exec/ui/), hands them its widgets and what only it knows (the configuration,
// the document, the close), connects their actions, and hands each run handler over.
#include "app/ui/MainFU.h"

#include "util/ui/Application.h"
#include "util/ui/mwCustomEdit.h"
#include "exec/ui/RunCommands.h"
#include "exec/ui/RunLogCommands.h"

#include <QAction>
#include <QTabWidget>

void TfmQuillrunMain::InitRunCommands()
{
    TRunLogParts log;
    log.owner = this;
    log.dialogs = &Dialogs();
    log.log = memoRun;
    log.autoScroll = acToggleAutoScroll;
    log.statusBar = sbMain;
    log.showRunPage = [this] { Pages->setCurrentWidget(tsRun); };
    log.documentName = [this] { return RecentPath(FFileName); }; // absolute, as a run records it
    log.showSourcePosition = [this](int line, int column) { ShowSourcePosition(line, column); };
    log.running = [this] { return Running(); };
    FRunLogCommands = std::make_unique<TRunLogCommands>(std::move(log));
    acSaveLog = FRunLogCommands->SaveLogAction();
    acClearLog = FRunLogCommands->ClearLogAction();

    TRunCommandsParts run;
    run.window = this;
    run.dialogs = &Dialogs();
    run.log = memoRun;
    run.logCommands = FRunLogCommands.get();
    run.editor = edCode;
    run.params = edParams;
    run.statusBar = sbMain;
    run.run = RunProg;
    run.stop = StopProg;
    run.open = LoadFile;
    run.newFile = NewFile;
    run.recent = Reopen1;
    run.clearLog = acClearLog;
    run.configuration = [this]() -> const TConfiguration& { return FConfig; };
    run.saveDocument = [this] {
        SaveFileExecute();
        return FSaved; // also when Save took the file another program changed instead of writing
    };
    run.showRunPage = [this] { Pages->setCurrentWidget(tsRun); };
    run.edits = [this] { return FEdits; };
    run.confirmClose = [this] { return FormCloseQuery(); };
    run.saveSettings = [this] { SaveSettingsOnClose(); };
    FRunCommands = std::make_unique<TRunCommands>(std::move(run));

    connect(RunProg, &QAction::triggered, this, [this] {
        Guarded([this] { RunProgExecute(); });
        // A close asked for during the run was confirmed then; it takes effect now.
        FRunCommands->CloseIfDue();
    });
    ConnectGuarded(StopProg, this, Dialogs(), [this] { StopProgExecute(); });
    connect(acToggleAutoScroll, &QAction::triggered, this, [this](bool checked) {
        acToggleAutoScroll->setChecked(!checked); // the handler does the flip
        acToggleAutoScrollExecute();
    });
    ConnectGuarded(acSaveLog, this, Dialogs(), [this] { acSaveLogExecute(); });
    ConnectGuarded(acClearLog, this, Dialogs(), [this] { acClearLogExecute(); });
}

void TfmQuillrunMain::RunProgExecute() { FRunCommands->Run(); }
void TfmQuillrunMain::StopProgExecute() { FRunCommands->Stop(); }
bool TfmQuillrunMain::CheckJarPath() { return FRunCommands->CheckJarPath(); }
void TfmQuillrunMain::WritePropertiesFile() { FRunCommands->WritePropertiesFile(); }
bool TfmQuillrunMain::Running() const { return FRunCommands->Running(); }
std::intptr_t TfmQuillrunMain::ProcessHandle() const { return FRunCommands->ProcessHandle(); }
const std::string& TfmQuillrunMain::TempSource() const { return FRunCommands->TempSource(); }
const std::string& TfmQuillrunMain::LastCommandLine() const { return FRunCommands->LastCommandLine(); }

void TfmQuillrunMain::LogStatus(const std::string& text) { FRunLogCommands->LogStatus(text); }
void TfmQuillrunMain::LogError(const std::string& text) { FRunLogCommands->LogError(text); }
void TfmQuillrunMain::AppendOutput(std::string_view chunk) { FRunLogCommands->AppendOutput(chunk); }
void TfmQuillrunMain::acToggleAutoScrollExecute() { FRunLogCommands->ToggleAutoScroll(); }
void TfmQuillrunMain::acSaveLogExecute() { FRunLogCommands->SaveLog(); }
void TfmQuillrunMain::acClearLogExecute() { FRunLogCommands->ClearLog(); }
