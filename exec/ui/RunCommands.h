#pragma once
// The Run and Stop commands: hand-offs to the script run (exec/ui/ScriptRun.h), which owns
// everything of a run. The commands give it the request (the configuration value, the
// parameters, the editor's text) and a host (the run log, the questions, the Run page), and
// set the actions from the run's phases. Also here: the jar check and the properties file as
// commands of their own, and a close of the window asked for during a run, which waits for
// the run's end.
//
// Ownership: the main window owns this object, its widgets and the run log's commands; the
// object holds them without owning them and must not outlive them. It owns the script run.
// The callbacks are the window's and are called on the GUI thread, also from inside a run's
// nested event loop.
#include "exec/Configuration.h"
#include "exec/Runner.h"

#include <functional>
#include <memory>
#include <string>

class QAction;
class QCloseEvent;
class QLineEdit;
class QMenu;
class QStatusBar;
class QWidget;
class TDialogProvider;
class TmwCustomEdit;
class TRunLog;
class TRunLogCommands;
class TScriptRun;
enum class TRunPhase;

struct TRunCommandsParts {
    QWidget* window = nullptr;       // owner of the questions; closed when a close waited for the run
    TDialogProvider* dialogs = nullptr;
    TRunLog* log = nullptr;          // a run's position lines lead to the document it ran
    TRunLogCommands* logCommands = nullptr;
    TmwCustomEdit* editor = nullptr; // the script, copied as the run starts
    QLineEdit* params = nullptr;     // "Program Parameters:"
    QStatusBar* statusBar = nullptr; // the notice of a close that waits for the run
    // Set by the run's phases: Stop on and Run, Open, New, Recent and Clear log off during a run.
    QAction* run = nullptr;
    QAction* stop = nullptr;
    QAction* open = nullptr;
    QAction* newFile = nullptr;
    QMenu* recent = nullptr;
    QAction* clearLog = nullptr;
    // The Configuration page as a value, read at each command.
    std::function<const TConfiguration&()> configuration;
    // Carries out the document's Save; true when the document is saved afterwards.
    std::function<bool()> saveDocument;
    std::function<void()> showRunPage;
    // For a close asked for during a run: the count of the user's edits so far, the
    // question about unsaved edits (true: the close may go on) and the settings' save.
    std::function<unsigned long()> edits;
    std::function<bool()> confirmClose;
    std::function<void()> saveSettings;
};

class TRunCommands {
public:
    explicit TRunCommands(TRunCommandsParts parts);
    ~TRunCommands();
    TRunCommands(const TRunCommands&) = delete;
    TRunCommands& operator=(const TRunCommands&) = delete;

    // Run returns when the run has ended (see TScriptRun::Run); Stop ends the running child.
    void Run();
    void Stop();
    // True, with the error line in the log, when "WebL.jar" is where the configuration says.
    bool CheckJarPath();
    // Writes "webl.properties" next to the jar; a failure is shown in a box.
    void WritePropertiesFile();

    bool Running() const;
    TProcessHandle ProcessHandle() const;         // of the latest run
    const std::string& TempSource() const;        // of the latest run
    const std::string& LastCommandLine() const;   // of the latest run

    // The window's close during a run. DeferClose, after the close was confirmed: true when
    // the close waits for the end of the run (e is ignored, a notice says so, the settings
    // are saved now). AcceptDeferredClose, at the close that follows the run: true when it
    // decided e (accepted, after asking about edits typed meanwhile, or ignored on Cancel).
    bool DeferClose(QCloseEvent* e);
    bool AcceptDeferredClose(QCloseEvent* e);
    // After the Run command returned: closes the window when a close waited for the run.
    void CloseIfDue();
    // The program ends without its normal close: the child and the copy go, nothing is logged.
    void EndWithProgram();

private:
    void PhaseChanged(TRunPhase phase);
    // A failure the command goes on after (the properties file not written), in a box.
    void ReportError(const std::string& message) const;

    TRunCommandsParts FParts;
    std::unique_ptr<TScriptRun> FRun;
    unsigned long FEditsAtCloseRequest = 0; // the edits when a close during a run was confirmed
};
