#include "about/ui/HelpCommand.h"

#include "about/ui/AboutFU.h"
#include "util/FileSystem.h"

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

std::string MissingHelpFileMessage(const std::string& path)
{
    return "Cannot find the WebL manual \"" + path
        + "\".\nIt is looked for in the folder of \"WebL JAR path\" on the Configuration page.";
}

void THelpCommand::OpenWebLHelp()
{
    const std::string path = FHost.helpFilePath();
    // The desktop says nothing about a missing file: the user would see no answer at all.
    if (!FileExists(path)) {
        if (FHost.reportMissing) FHost.reportMissing(MissingHelpFileMessage(path));
        return;
    }
    if (FHost.shellOpen) FHost.shellOpen(path);
}
