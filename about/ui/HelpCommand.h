#pragma once
// The About and WebL Help commands: the About box shown modally (made at its first use
// when none was handed in), and the manual handed to the desktop.
//
// Ownership: the window owns THelpCommand; the host's callbacks must stay valid as long
// as it. An About box made here is a child of the host's window; one handed in stays its
// giver's, and either is no longer used once it is gone.
#include <QPointer>

#include <functional>
#include <string>

class QWidget;
class TAboutF;

struct THelpCommandHost {
    QWidget* window = nullptr;                             // the About box's parent when made here
    std::function<std::string()> helpFilePath;             // the manual's path, read at each command
    std::function<void(const std::string& path)> shellOpen; // hands a document to the desktop
    std::function<void(const std::string& message)> reportMissing; // the manual is not there
};

// The notice when the manual is not at path: it names the file looked for and the setting
// that places it.
std::string MissingHelpFileMessage(const std::string& path);

class THelpCommand {
public:
    explicit THelpCommand(THelpCommandHost host);

    void ShowAbout();    // modal; the result is not used
    void OpenWebLHelp(); // the manual's path to the desktop, or the notice when it is missing
    void SetAboutBox(TAboutF* about);
    TAboutF* AboutBox() const;

private:
    THelpCommandHost FHost;
    QPointer<TAboutF> FAboutF; // empty once the box is gone
};
