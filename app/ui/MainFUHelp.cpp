// The main window's About and WebL Help commands, handed over to about/ui/HelpCommand.h.
#include "app/ui/MainFU.h"

#include "about/ui/HelpCommand.h"
#include "about/ui/ShellOpen.h"
#include "util/ui/Application.h"
#include "util/ui/DialogProvider.h"

#include <QAction>

void TfmQuillrunMain::InitAboutCommands()
{
    OnShellOpen = [](const std::string& path) { ShellOpen(path); };
    THelpCommandHost host;
    host.window = this;
    // The manual's place follows the jar folder as the Configuration page shows it now.
    host.helpFilePath = [this] { return FConfig.HelpFilePath(); };
    host.shellOpen = [this](const std::string& path) {
        if (OnShellOpen) OnShellOpen(path);
    };
    host.reportMissing = [this](const std::string& message) {
        Dialogs().MessageBox(this, FromBytes(message), QStringLiteral("WebL Help"), TMsgButtons::Ok, TMsgIcon::Warning);
    };
    FHelpCommand = std::make_unique<THelpCommand>(std::move(host));
    connect(About1, &QAction::triggered, this, [this] { About1Click(); });
    ConnectGuarded(OpenWebLHelp, this, Dialogs(), [this] { OpenWebLHelpExecute(); });
}

void TfmQuillrunMain::SetAboutBox(TAboutF* about) { FHelpCommand->SetAboutBox(about); }
TAboutF* TfmQuillrunMain::AboutBox() const { return FHelpCommand->AboutBox(); }
void TfmQuillrunMain::About1Click() { FHelpCommand->ShowAbout(); }
void TfmQuillrunMain::OpenWebLHelpExecute() { FHelpCommand->OpenWebLHelp(); }
