#include "about/ui/HelpCommand.h"

#include "about/ui/AboutFU.h"

THelpCommand::THelpCommand(THelpCommandHost host) : FHost(std::move(host)) {}

void THelpCommand::SetAboutBox(TAboutF* about) { FAboutF = about; }

TAboutF* THelpCommand::AboutBox() const { return FAboutF; }

void THelpCommand::ShowAbout()
{
    // Made at its first use when the program gave none: nothing of it is seen before, and
    // building it (the version rows among others) would delay the window's first paint.
    if (!FAboutF) FAboutF = new TAboutF(FHost.window);
    FAboutF->exec(); // the modal result is not used
}

void THelpCommand::OpenWebLHelp()
{
    if (FHost.shellOpen) FHost.shellOpen(FHost.helpFilePath());
}
