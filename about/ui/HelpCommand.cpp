// The main window's About and WebL Help commands.
#include "app/ui/MainFU.h"

#include "about/ui/AboutFU.h"
#include "about/ui/ShellOpen.h"
#include "util/ui/Application.h"

#include <QAction>

void TfmQuillrunMain::InitAboutCommands()
{
    OnShellOpen = [](const std::string& path) { ShellOpen(path); };
    connect(About1, &QAction::triggered, this, [this] { About1Click(); });
    ConnectGuarded(OpenWebLHelp, this, Dialogs(), [this] { OpenWebLHelpExecute(); });
}

void TfmQuillrunMain::SetAboutBox(TAboutF* about) { FAboutF = about; }

TAboutF* TfmQuillrunMain::AboutBox() const { return FAboutF; }

void TfmQuillrunMain::About1Click()
{
    // Made at its first use when the program gave none: nothing of it is seen before, and
    // building it (the version rows among others) would delay the window's first paint.
    if (!FAboutF) FAboutF = new TAboutF(this);
    FAboutF->exec(); // the modal result is not used
}

void TfmQuillrunMain::OpenWebLHelpExecute()
{
    if (OnShellOpen) OnShellOpen(FConfig.HelpFilePath());
}
