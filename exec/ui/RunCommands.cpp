#include "exec/ui/RunCommands.h"

#include "util/ui/Application.h"
#include "util/ui/DialogProvider.h"
#include "util/ui/EditorCopy.h"
#include "util/ui/StatusNotice.h"
#include "util/ui/mwCustomEdit.h"
#include "exec/ui/RunLog.h"
#include "exec/ui/RunLogCommands.h"
#include "exec/ui/ScriptRun.h"
#include "util/SlicedCopy.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>

namespace {

QString CloseWaitsNotice() { return QStringLiteral("The window closes when the script ends. Stop ends it now."); }

// The editor's text taken a slice at a time, with the window's events other than input
// served between the slices, so that a long script does not hold the window; an edit
// meanwhile (a reload) cuts the copy back. It becomes file bytes beside the window.
TRunScript TakeScript(TmwCustomEdit& editor)
{
    TSlicedCopy copy;
    const QMetaObject::Connection edits = CutBackOnEdits(editor, copy);
    copy.Start();
    while (!TakeEditorSlice(editor, copy)) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QObject::disconnect(edits);
    return TRunScript {copy.Take(), editor.NoLines()};
}

} // namespace

TRunCommands::TRunCommands(TRunCommandsParts parts) : FParts(std::move(parts))
{
    TRunLogCommands* log = FParts.logCommands;
    TScriptRunHost host;
    host.logStatus = [log](const std::string& text) { log->LogStatus(text); };
    host.logError = [log](const std::string& text) { log->LogError(text); };
    host.appendOutput = [log](std::string_view chunk) { log->AppendOutput(chunk); };
    host.outputRoom = [runLog = FParts.log] { return runLog->HasRoom(); };
    host.saveDocument = FParts.saveDocument;
    host.confirmRestart = [this] {
        return FParts.dialogs->MessageBox(FParts.window, QStringLiteral("Application already running.\rDo you want to restart it ?"),
                                          QStringLiteral("Already running"), TMsgButtons::YesNo, TMsgIcon::None)
            == TMsgResult::Yes;
    };
    host.reportError = [this](const std::string& message) { ReportError(message); };
    host.showRunPage = FParts.showRunPage;
    host.phaseChanged = [this](TRunPhase phase) { PhaseChanged(phase); };
    FRun = std::make_unique<TScriptRun>(std::move(host));
    FParts.log->OnRoom = [this] { FRun->OutputRoomAgain(); };
}

TRunCommands::~TRunCommands()
{
    // The log outlives this object (a child widget of the window): it must not call back.
    FParts.log->OnRoom = nullptr;
}

void TRunCommands::Run()
{
    TScriptRunRequest request;
    request.configuration = FParts.configuration();
    request.params = ToBytes(FParts.params->text());
    request.script = [editor = FParts.editor] { return TakeScript(*editor); };
    FRun->Run(request);
}

void TRunCommands::Stop() { FRun->Stop(); }

void TRunCommands::ReportError(const std::string& message) const
{
    FParts.dialogs->MessageBox(FParts.window, FromBytes(message), QStringLiteral("Error"), TMsgButtons::Ok, TMsgIcon::Error);
}

void TRunCommands::PhaseChanged(TRunPhase phase)
{
    switch (phase) {
    case TRunPhase::Started:
        FParts.log->AddRun(FRun->TempSource()); // its position lines lead to the document it ran
        FParts.clearLog->setEnabled(false);
        FParts.stop->setEnabled(true);
        FParts.run->setEnabled(false);
        FParts.open->setEnabled(false);
        FParts.newFile->setEnabled(false);
        FParts.recent->setEnabled(false);
        break;
    case TRunPhase::CleanedUp:
        FParts.open->setEnabled(true);
        FParts.newFile->setEnabled(true);
        FParts.recent->setEnabled(true);
        break;
    case TRunPhase::Ended:
        FParts.clearLog->setEnabled(true);
        FParts.stop->setEnabled(false);
        FParts.run->setEnabled(true);
        break;
    }
}

bool TRunCommands::Running() const { return FRun->Running(); }
TProcessHandle TRunCommands::ProcessHandle() const { return FRun->ProcessHandle(); }
const std::string& TRunCommands::TempSource() const { return FRun->TempSource(); }
const std::string& TRunCommands::LastCommandLine() const { return FRun->CommandLine(); }

bool TRunCommands::AcceptDeferredClose(QCloseEvent* e)
{
    if (!FRun->TakeDeferredClose()) return false;
    // The answer given at the request covered the text as it was then; edits typed while
    // the run went on are asked about now, and Cancel keeps the window.
    if (FParts.edits() != FEditsAtCloseRequest && !FParts.confirmClose()) {
        ClearStatusNotice(*FParts.statusBar, CloseWaitsNotice());
        e->ignore();
        return true;
    }
    FParts.saveSettings();
    e->accept();
    return true;
}

bool TRunCommands::DeferClose(QCloseEvent* e)
{
    if (!FRun->DeferClose()) return false;
    // In the status bar, not the log: a line the script is still writing stays whole.
    ShowStatusNotice(*FParts.statusBar, CloseWaitsNotice());
    FEditsAtCloseRequest = FParts.edits();
    e->ignore();
    // The settings are saved at the request, so that nothing waits on the run's end (a kill
    // meanwhile loses nothing), and again at the real close for what changed after it.
    FParts.saveSettings();
    return true;
}

void TRunCommands::CloseIfDue()
{
    if (FRun->CloseIsDue()) FParts.window->close();
}

void TRunCommands::EndWithProgram() { FRun->EndWithProgram(); }
