#pragma once
// The run log's commands: its status and error lines, the script's output with the
// autoscroll switch, the way from a position line to the script, and the log's context menu
// items Next and Previous position line (F4, Shift+F4), Save the log and Clear log.
//
// Ownership: the main window owns this object, the log, the actions and the status bar; the
// object holds them without owning them and must not outlive them. It makes the two menu
// actions as children of the owner widget; the window connects the last two, the position
// actions are connected here and added to the owner, so that their keys work window-wide. The callbacks are the
// window's and are called on the GUI thread.
#include <functional>
#include <string>
#include <string_view>

class QAction;
class QStatusBar;
class QWidget;
class TDialogProvider;
class TRunLog;

struct TRunLogParts {
    QWidget* owner = nullptr;        // parent of the menu actions, owner of the dialogs
    TDialogProvider* dialogs = nullptr;
    TRunLog* log = nullptr;
    QAction* autoScroll = nullptr;   // checked: each output scrolls to the end of the log
    QStatusBar* statusBar = nullptr; // notices: a refused copy, another document's line, a cancelled save
    std::function<void()> showRunPage;
    // The open document's file, absolute as a run records it; empty when unnamed.
    std::function<std::string()> documentName;
    // The script at a line (and column, when not 0), for a chosen position line.
    std::function<void(int line, int column)> showSourcePosition;
    // Whether a run is going on: the log is not cleared then.
    std::function<bool()> running;
};

class TRunLogCommands {
public:
    explicit TRunLogCommands(TRunLogParts parts);
    TRunLogCommands(const TRunLogCommands&) = delete;
    TRunLogCommands& operator=(const TRunLogCommands&) = delete;

    // A bold green status line or a bold red error line; each brings the Run page to the front.
    void LogStatus(const std::string& text);
    void LogError(const std::string& text);
    // The script's output, appended to the last line; scrolled to when autoscroll is on.
    void AppendOutput(std::string_view chunk);
    // Flips the autoscroll switch.
    void ToggleAutoScroll();
    // Saves the log's bytes as shown to a file the user picks; a large log with a bar and Cancel.
    void SaveLog();
    // Empties the log, except during a run.
    void ClearLog();

    QAction* SaveLogAction() const { return FSaveLog; }
    QAction* ClearLogAction() const { return FClearLog; }
    // F4 and Shift+F4, window-wide: the next and previous position line (TRunLog::JumpToPosition).
    QAction* NextPositionAction() const { return FNextPosition; }
    QAction* PreviousPositionAction() const { return FPreviousPosition; }

private:
    TRunLogParts FParts;
    QAction* FNextPosition = nullptr;
    QAction* FPreviousPosition = nullptr;
    QAction* FSaveLog = nullptr;
    QAction* FClearLog = nullptr;
};
