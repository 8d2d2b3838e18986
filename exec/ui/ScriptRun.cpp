// The polling. Each pass reads everything that is waiting, a pipe's buffer at a time, for at most
// a small time budget, and appends it to the log as it goes; while output keeps coming the
// pending events are processed between passes, otherwise the run waits in a nested event
// loop (TRunWaiter) until the child writes, the child ends, Stop is triggered or 100 ms have
// passed. The loop's only exit is the end of the child. After the end everything left in the
// pipe is read before the runner is closed, so no output is lost.
//
// While the log has no room (its scratch file cannot grow), nothing is read: the output stays
// in the pipe and the script waits on its full pipe, nothing lost and no memory taken; the
// run looks again for room every 100 ms, and Stop ends it as usual.
//
// A restart. Answering Yes to "already running" ends the earlier run at once, as a Stop would
// have ended it: its child (with its whole process group) is terminated, its last output is
// shown, the runner is closed, its temporary copy deleted, the cursor and actions restored and
// "Done." logged. Then the new run starts. The earlier invocation of Run is still on the
// stack (the new one runs inside its event processing); when control comes back to it, it
// sees that its run has been ended for it and returns without waiting, terminating, reading,
// cleaning up or logging anything.
//
// The properties file and the temporary copy are written, and the copy deleted at the end,
// on a worker thread while the window's events, all but the user's input, are served
// (TWorkBeside): a large script or a slow disk does not freeze the window, and the user acts
// on nothing half-done.
//
// A failed start (the program cannot be started, or the pipes cannot be had: the latter is
// reported as "Pipe unavailable/in use") ends the run as a normal end does: the runner is
// closed, its temporary copy deleted, "Done." logged and the actions restored (Run, Open,
// New and Recent on, Stop off), so that the user can correct the command and run again; the
// failure itself is then raised for the error box. Stop acts only on the runner's current
// child, so after a failed start or an error in the polling it does nothing.
#include "exec/ui/ScriptRun.h"

#include "util/ui/Application.h"
#include "exec/ui/RunWaiter.h"
#include "exec/CommandLine.h"
#include "exec/ProxyProperties.h"
#include "util/Errors.h"
#include "util/FileSystem.h"
#include "util/TempFileName.h"
#include "util/TextFile.h"

#include <QCoreApplication>

#include <chrono>
#include <memory>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

// The most one read takes: a Linux pipe's whole buffer, so a full pipe is emptied in one
// call (a Windows pipe hands out what it holds, its own 4096 bytes at most).
constexpr std::size_t kReadSize = 64u << 10;
// A pass reads, and shows what it read, for at most this long before the window's events
// are served, so that they wait at most about this long; what it read goes to the log in
// pieces of about kShowBytes.
constexpr auto kPassBudget = std::chrono::milliseconds(4);
constexpr std::size_t kShowBytes = 256u << 10;

// Reads what is waiting and shows it, every byte of it, until the pipe is empty, the pass's
// time is up or show says the log has no more room. Returns true when the time or the room
// ran out first. The caller keeps text from pass to pass, so that its room is not made
// afresh for every pass.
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
        bool room = true;
        if (empty || late || text.size() >= kShowBytes) {
            room = show(text);
            text.clear();
        }
        if (empty) return false;
        if (late || !room) return true;
    }
}

} // namespace

struct TScriptRun::TSession {
    TProcessHandle process = INVALID_PROCESS_HANDLE;
    std::optional<TScreenCursor> cursor;
    std::unique_ptr<TRunWaiter> waiter;
    bool ended = false; // its clean-up has run: at its own end, or at a restart
};

TScriptRun::TScriptRun(TScriptRunHost host) : FHost(std::move(host)) {}

TScriptRun::~TScriptRun() = default;

void TScriptRun::Phase(TRunPhase phase) const
{
    if (FHost.phaseChanged) FHost.phaseChanged(phase);
}

bool TScriptRun::CheckJarPath(const std::string& weblPath)
{
    const std::string jar = JarPathForCheck(weblPath);
    if (FileExists(jar)) return true;
    FHost.logError(MissingJarMessage(jar));
    FHost.logError(MissingJarHint());
    return false;
}

void TScriptRun::WriteTempSource(const TRunScript& script)
{
    FTempSource = MakeTempFileName("~wl", "webl", "", true);
    try {
        FFileWork.Run([this, &script] { SaveFileBytes(FTempSource, EditorTextToFileBytes(script.text, script.noLines)); });
    } catch (...) {
        DeleteFileIfExists(FTempSource); // the empty reservation
        throw;
    }
}

void TScriptRun::DeleteTempSource()
{
    if (!FTempSource.empty()) (void)DeleteFileIfExists(FTempSource);
}

void TScriptRun::DeleteTempSourceBeside()
{
    // Freeing a large file's blocks may take the file system a while.
    FFileWork.Run([this] { DeleteTempSource(); });
}

void TScriptRun::Run(const TScriptRunRequest& request)
{
    const TConfiguration& config = request.configuration;
    if (!CheckJarPath(config.weblPath)) return;
    // Also when the Save action is disabled: an unnamed document goes to Save As.
    if (config.saveOnRun && !FHost.saveDocument()) return;
    std::string propertiesError;
    FFileWork.Run([&] { WriteProxyPropertiesFile(config, [&](const std::string& m) { propertiesError = m; }); });
    if (!propertiesError.empty()) FHost.reportError(propertiesError);
    if (FRunning) {
        if (!FHost.confirmRestart()) return;
        Stop();
        if (FActive) EndRun(*FActive);
        CloseRedirectedProcess();
    }
    FHost.showRunPage();
    // The page is drawn now, before the script is taken, so the two costs come one at a time.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    WriteTempSource(request.script());

    FCommandLine = BuildCommandLine({config, FTempSource, request.params});

    FHost.logStatus("Running...");
    Phase(TRunPhase::Started);

    const auto endFailedStart = [this] {
        DeleteTempSourceBeside();
        Phase(TRunPhase::CleanedUp);
        FHost.logStatus("Done.");
        Phase(TRunPhase::Ended);
    };
    try {
        FProcessHandle = StartRedirectedProcess(FCommandLine, SHOW_WINDOW_HIDE);
        if (FProcessHandle == INVALID_PROCESS_HANDLE) throw EQuillrunError("Pipe unavailable/in use");
    } catch (const EEngineStartError& e) {
        endFailedStart();
        // The user can fix this one: say which program and which setting.
        throw EQuillrunError(std::string(e.what()) + "\n" + EngineStartHint(FCommandLine));
    } catch (...) {
        endFailedStart();
        throw;
    }
    FRunning = true;
    TSession run;
    run.process = FProcessHandle;
    FActive = &run;
    run.cursor.emplace(Qt::BusyCursor);
    Poll(run);
}

void TScriptRun::Poll(TSession& run)
{
    run.waiter = std::make_unique<TRunWaiter>(RunnerOutputFd(), RunnerProcessEndFd());
    try {
        std::string buffer(kReadSize, '\0');
        std::string text;
        const auto room = [this] { return !FHost.outputRoom || FHost.outputRoom(); };
        while (!run.ended && WaitProcess(run.process, 0) == TWaitResult::Alive) {
            if (!room()) {
                run.waiter->Wait(TRunWaiter::IgnoreOutput);
                continue;
            }
            // The repaints that the events served since the last pass asked for (a typed
            // key's) are drawn before this one: Qt posts them, and they would wait for it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            const bool more = ReadWaitingOutput(buffer, text, [this, &room](std::string_view shown) {
                FHost.appendOutput(shown);
                return room();
            });
            if (more)
                QCoreApplication::processEvents();
            else
                run.waiter->Wait();
        }
    } catch (...) {
        if (!run.ended) CleanUp(run);
        throw;
    }
    if (run.ended) return; // a restart has ended this run (see above)
    EndRun(run);
}

void TScriptRun::EndRun(TSession& run)
{
    try {
        FHost.appendOutput(DrainProcessOutput());
    } catch (...) {
        CleanUp(run);
        throw;
    }
    CleanUp(run);
    FHost.logStatus("Done.");
    Phase(TRunPhase::Ended);
}

void TScriptRun::CleanUp(TSession& run)
{
    run.ended = true;
    if (FActive == &run) FActive = nullptr;
    run.waiter->Detach(); // before the runner closes the descriptors it watches
    FRunning = false;
    CloseRedirectedProcess();
    DeleteTempSourceBeside();
    run.cursor.reset();
    Phase(TRunPhase::CleanedUp);
}

void TScriptRun::Stop()
{
    // Only the runner's current child is ever signalled (with its process group); a handle
    // of an ended or never started run is left alone.
    if (TerminateRedirectedProcess(FProcessHandle) && FActive && FActive->waiter) FActive->waiter->Wake();
}

void TScriptRun::OutputRoomAgain()
{
    if (FActive && FActive->waiter) FActive->waiter->Wake();
}

void TScriptRun::EndWithProgram()
{
    // The end may come while a file of the start is being written: it is waited for, so that
    // a copy is deleted whole and nothing half-written stays behind.
    const bool starting = FFileWork.Finish();
    if (RunnerIsOpen()) CloseRedirectedProcess();
    if (FRunning || starting) DeleteTempSource();
    FRunning = false;
}

bool TScriptRun::DeferClose()
{
    if (!FRunning) return false;
    FCloseAfterRun = true;
    return true;
}

bool TScriptRun::TakeDeferredClose()
{
    if (!CloseIsDue()) return false;
    FCloseAfterRun = false;
    return true;
}
