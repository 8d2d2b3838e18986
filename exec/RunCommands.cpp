// The Run and Stop commands: check the jar, save, write the properties file, ask before a
// restart, write the temporary copy, start the engine and show its output until it ends.
//
// The polling. Each pass reads everything that is waiting, 4096 bytes at a time, for at most
// a small time budget, and appends it to the log as it goes; while output keeps coming the
// pending events are processed between passes, otherwise the run waits in a nested event
// loop (TRunWaiter) until the child writes, the child ends, Stop is triggered or 100 ms have
// passed. The loop's only exit is the end of the child. After the end everything left in the
// pipe is read before the runner is closed, so no output is lost.
//
// A restart. Answering Yes to "already running" ends the earlier run at once, as a Stop would
// have ended it: its child (with its whole process group) is terminated, its last output is
// shown, the runner is closed, its temporary copy deleted, the cursor and actions restored and
// "Done." logged. Then the new run starts. The earlier invocation of this command is still on
// the stack (the new one runs inside its event processing); when control comes back to it, it
// sees that its run has been ended for it and returns without waiting, terminating, reading,
// cleaning up or logging anything.
//
// A failed start (the program cannot be started, or the pipes cannot be had: the latter is
// reported as "Pipe unavailable/in use") leaves the actions as they were set for the run
// (Run disabled, Stop enabled, Open, New and Recent disabled) and the runner closed; its
// temporary copy is deleted, so that nothing is left behind. Stop acts only on the runner's
// current child, so after a failed start or an error in the polling it does nothing.
//
// A close asked for during a run is confirmed at once and announced in the log; the window
// closes (and the settings are saved) when the run has ended, after asking again about
// edits typed in the meantime.
#include "app/MainFU.h"

#include "app/Application.h"
#include "app/BrowseEdit.h"
#include "app/DialogProvider.h"
#include "exec/CommandLine.h"
#include "exec/RunWaiter.h"
#include "exec/Runner.h"
#include "util/Errors.h"
#include "util/FileSystem.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

#include <chrono>
#include <memory>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

// The size of one read, as the pipes' own size on Windows.
constexpr std::size_t kReadSize = 4096;
// A pass reads, and shows what it read, for at most this long before the window's events
// are served; what it read goes to the log in pieces of about this size.
constexpr auto kPassBudget = std::chrono::milliseconds(20);
constexpr std::size_t kShowBytes = 256u << 10;

// Reads what is waiting and shows it, every byte of it, until the pipe
// is empty or the pass's time is up. Returns true when the time ran out first. The caller
// keeps text from pass to pass, so that its room is not made afresh for every pass.
template <class TShow>
bool ReadWaitingOutput(std::string& buffer, std::string& text, TShow&& show)
{
    text.clear();
    const auto deadline = Clock::now() + kPassBudget;
    for (;;) {
        const std::size_t n = ReadProcessOutput(buffer);
        const bool empty = n == 0;
        text.append(buffer.data(), n);
        const bool late = Clock::now() >= deadline;
        if (empty || late || text.size() >= kShowBytes) {
            show(text);
            text.clear();
        }
        if (empty) return false;
        if (late) return true;
    }
}

} // namespace

struct TfmQuillrunMain::TRunSession {
    TProcessHandle process = INVALID_PROCESS_HANDLE;
    std::optional<TScreenCursor> cursor;
    std::unique_ptr<TRunWaiter> waiter;
    bool ended = false; // its clean-up has run: at its own end, or at a restart
};

void TfmQuillrunMain::InitRunCommands()
{
    connect(RunProg, &QAction::triggered, this, [this] {
        Guarded([this] { RunProgExecute(); });
        // A close asked for during the run was confirmed then; it takes effect now.
        if (FCloseAfterRun && !FRunning) close();
    });
    connect(StopProg, &QAction::triggered, this, [this] { Guarded([this] { StopProgExecute(); }); });
    connect(acToggleAutoScroll, &QAction::triggered, this, [this](bool checked) {
        acToggleAutoScroll->setChecked(!checked); // the handler does the flip
        acToggleAutoScrollExecute();
    });
}

bool TfmQuillrunMain::CheckJarPath()
{
    const std::string jar = JarPathForCheck(ToBytes(edWeblPath->Text()));
    if (FileExists(jar)) return true;
    LogError(MissingJarMessage(jar));
    return false;
}

void TfmQuillrunMain::RunProgExecute()
{
    if (!CheckJarPath()) return;
    if (cbSaveOnRun->isChecked()) {
        SaveFileExecute(); // also when the Save action is disabled: an unnamed document goes to Save As
        if (!FSaved) return;
    }
    WritePropertiesFile();
    if (FRunning) {
        if (Dialogs().MessageBox(this, QStringLiteral("Application already running.\rDo you want to restart it ?"),
                                 QStringLiteral("Already running"), TMsgButtons::YesNo, TMsgIcon::None)
            != TMsgResult::Yes)
            return;
        StopProgExecute();
        if (FActiveRun) EndRun(*FActiveRun);
        CloseRedirectedProcess();
    }
    Pages->setCurrentWidget(tsRun);
    WriteTempSource();

    TRunRequest request;
    request.javaCommand = ToBytes(edJRE->Text());
    request.weblPath = ToBytes(edWeblPath->Text());
    request.debug = cbDebug->isChecked();
    request.log = cbLog->isChecked();
    request.logFileName = ToBytes(edLogFileName->Text());
    request.perfCount = cbPerfCount->isChecked();
    request.tempSource = FTempSource;
    request.params = ToBytes(edParams->text());
    FCommandLine = BuildCommandLine(request);

    LogStatus("Running...");
    StopProg->setEnabled(true);
    RunProg->setEnabled(false);
    LoadFile->setEnabled(false);
    NewFile->setEnabled(false);
    Reopen1->setEnabled(false);

    try {
        FProcessHandle = StartRedirectedProcess(FCommandLine, SHOW_WINDOW_HIDE);
        if (FProcessHandle == INVALID_PROCESS_HANDLE) throw EQuillrunError("Pipe unavailable/in use");
    } catch (...) {
        DeleteTempSource();
        throw;
    }
    FRunning = true;
    TRunSession run;
    run.process = FProcessHandle;
    FActiveRun = &run;
    run.cursor.emplace(Qt::BusyCursor);
    PollRun(run);
}

void TfmQuillrunMain::PollRun(TRunSession& run)
{
    run.waiter = std::make_unique<TRunWaiter>(RunnerOutputFd(), RunnerProcessEndFd(), StopProg);
    try {
        std::string buffer(kReadSize, '\0');
        std::string text;
        while (!run.ended && WaitProcess(run.process, 0) == TWaitResult::Alive) {
            const bool more = ReadWaitingOutput(buffer, text, [this](std::string_view shown) { AppendOutput(shown); });
            if (more)
                QCoreApplication::processEvents();
            else
                run.waiter->Wait();
        }
    } catch (...) {
        if (!run.ended) CleanUpRun(run);
        throw;
    }
    if (run.ended) return; // a restart has ended this run (see above)
    EndRun(run);
}

void TfmQuillrunMain::EndRun(TRunSession& run)
{
    try {
        AppendOutput(DrainProcessOutput());
    } catch (...) {
        CleanUpRun(run);
        throw;
    }
    CleanUpRun(run);
    LogStatus("Done.");
    StopProg->setEnabled(false);
    RunProg->setEnabled(true);
}

void TfmQuillrunMain::CleanUpRun(TRunSession& run)
{
    run.ended = true;
    if (FActiveRun == &run) FActiveRun = nullptr;
    run.waiter->Detach(); // before the runner closes the descriptors it watches
    FRunning = false;
    CloseRedirectedProcess();
    DeleteTempSource();
    run.cursor.reset();
    LoadFile->setEnabled(true);
    NewFile->setEnabled(true);
    Reopen1->setEnabled(true);
}

void TfmQuillrunMain::StopProgExecute()
{
    // Only the runner's current child is ever signalled (with its process group); a handle
    // of an ended or never started run is left alone.
    (void)TerminateRedirectedProcess(FProcessHandle);
}

bool TfmQuillrunMain::AcceptDeferredClose(QCloseEvent* e)
{
    if (!FCloseAfterRun || FRunning) return false;
    FCloseAfterRun = false;
    // The answer given at the request covered the text as it was then; edits typed while
    // the run went on are asked about now, and Cancel keeps the window.
    if (FEdits != FEditsAtCloseRequest && !FormCloseQuery()) {
        e->ignore();
        return true;
    }
    SaveSettingsOnClose();
    e->accept();
    return true;
}

bool TfmQuillrunMain::DeferCloseDuringRun(QCloseEvent* e)
{
    if (!FRunning) return false;
    if (!FCloseAfterRun) LogStatus("The window closes when the script ends. Stop ends it now.");
    FCloseAfterRun = true;
    FEditsAtCloseRequest = FEdits;
    e->ignore();
    return true;
}
