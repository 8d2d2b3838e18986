#pragma once
// A script run, from the Run command to "Done.": the jar check, saving on run, the
// properties file, the restart question, the temporary copy, the engine's command line, the
// runner session with its polling, Stop, and a close of the window that waits for the run.
//
// The Run command (exec/ui/RunCommands.h) hands over a run request (a plain value: the
// configuration, the parameters and the script, read before anything starts) and a host: the
// run log to write to, the questions only the window can ask, and a callback for the run's
// phases, from which the actions are set. The run owns everything else; the window keeps no
// state of it.
//
// Ownership: TScriptRun is owned by the run commands and outlives every run it starts. The
// host's callbacks are called on the GUI thread, also from inside the run's nested event
// loop, and must stay valid as long as the TScriptRun.
#include "exec/Configuration.h"
#include "exec/Runner.h"
#include "util/ui/WorkBeside.h"

#include <functional>
#include <string>
#include <string_view>

// A script's text for the run's temporary copy, as the editor holds it (lines joined by
// LF): it is made into the bytes a save would write beside the window.
struct TRunScript {
    std::string text;
    bool noLines = false; // zero lines (written as nothing)
};

// Everything a run needs, read from the window before it starts.
struct TScriptRunRequest {
    // The Configuration page as the run starts: the engine, the jar setting, the switches,
    // "Save source on run" and the proxies for "webl.properties".
    TConfiguration configuration;
    std::string params; // "Program Parameters:", as typed
    // The script for the temporary copy, taken when the copy is made, after the save step,
    // which may have reloaded the document.
    std::function<TRunScript()> script;
};

// The moments at which the window's actions change.
enum class TRunPhase {
    Started,  // the engine is being started: Stop on; Run, Open, New and Recent off
    CleanedUp, // the runner is closed and the copy deleted (also after a failed start or a read error): Open, New, Recent on
    Ended,    // the run is over (also after a failed start) and "Done." logged: Stop off, Run on
};

struct TScriptRunHost {
    // The run log.
    std::function<void(const std::string&)> logStatus;
    std::function<void(const std::string&)> logError;
    std::function<void(std::string_view)> appendOutput;
    // Whether the log can take more output now (unset: always). While it cannot, the output
    // is left in the pipe, where the script waits for it to be read.
    std::function<bool()> outputRoom;
    // Carries out the document's Save; true when the document is saved afterwards.
    std::function<bool()> saveDocument;
    // "Application already running. Do you want to restart it ?"; true for Yes.
    std::function<bool()> confirmRestart;
    // Shows a failure the run goes on after (the properties file not written).
    std::function<void(const std::string&)> reportError;
    // Brings the Run page to the front.
    std::function<void()> showRunPage;
    // The run has reached a phase.
    std::function<void(TRunPhase)> phaseChanged;
};

class TScriptRun {
public:
    explicit TScriptRun(TScriptRunHost host);
    ~TScriptRun();
    TScriptRun(const TScriptRun&) = delete;
    TScriptRun& operator=(const TScriptRun&) = delete;

    // The Run command: returns when the run has ended (its output is shown meanwhile from a
    // nested event loop), or at once when a check or the start fails. Failures of the start
    // or of a read are raised as EQuillrunError after the clean-up.
    void Run(const TScriptRunRequest& request);
    // The Stop command: ends the current child with its process group and wakes Run's
    // polling, which then sees the end. Does nothing without a running child.
    void Stop();
    // The log has room again: a wait of Run's polling for room ends now, not at its fallback.
    void OutputRoomAgain();

    bool Running() const { return FRunning; }
    TProcessHandle ProcessHandle() const { return FProcessHandle; }     // of the latest run
    const std::string& TempSource() const { return FTempSource; }       // of the latest run
    const std::string& CommandLine() const { return FCommandLine; }     // of the latest run

    // The jar check: false, with the error line in the log, when "WebL.jar" is missing.
    bool CheckJarPath(const std::string& weblPath);
    // The temporary copy of the script: a fresh "~wl<hex>.webl" in the temporary folder,
    // written while the window's events other than input are served.
    void WriteTempSource(const TRunScript& script);
    void DeleteTempSource();

    // A close of the window asked for (and confirmed) during a run: true when it has to wait
    // for the end of the run.
    bool DeferClose();
    // True once, when a deferred close is due because the run has ended.
    bool TakeDeferredClose();
    bool CloseIsDue() const { return FCloseAfterRun && !FRunning; }
    // The program ends now without its normal close (a signal, the display lost): the run's
    // child goes with its process group and its temporary copy is deleted. Nothing is logged.
    void EndWithProgram();

private:
    struct TSession;
    void Poll(TSession& run);
    void EndRun(TSession& run);
    void CleanUp(TSession& run);
    void Phase(TRunPhase phase) const;
    void DeleteTempSourceBeside();

    TScriptRunHost FHost;
    TProcessHandle FProcessHandle = INVALID_PROCESS_HANDLE;
    bool FRunning = false;
    std::string FTempSource;
    TWorkBeside FFileWork; // the run's file writes and the copy's delete, off the GUI thread
    std::string FCommandLine;
    TSession* FActive = nullptr; // the run whose child is open, if any
    bool FCloseAfterRun = false;
};
