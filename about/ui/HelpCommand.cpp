// The main window's About and WebL Help commands.
#include "app/ui/MainFU.h"

#include "about/ui/AboutFU.h"
#include "about/ui/ShellOpen.h"
#include "app/ui/Application.h"

#include <QAction>

void TfmQuillrunMain::InitAboutCommands()
{
    OnShellOpen = [](const std::string& path) { ShellOpen(path); };
    connect(About1, &QAction::triggered, this, [this] { About1Click(); });
    connect(OpenWebLHelp, &QAction::triggered, this, [this] { Guarded([this] { OpenWebLHelpExecute(); }); });
}

void TfmQuillrunMain::SetAboutBox(TAboutF* about) { FAboutF = about; }

TAboutF* TfmQuillrunMain::AboutBox() const { return FAboutF; }

void TfmQuillrunMain::About1Click()
{
    if (FAboutF) FAboutF->exec(); // the modal result is not used
}

void TfmQuillrunMain::OpenWebLHelpExecute()
{
    if (OnShellOpen) OnShellOpen(FConfig.HelpFilePath());
}
