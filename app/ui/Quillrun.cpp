// Program entry: the command line (help and version answer without a window), the
// application, its title, then the main window, and the message loop. The quick search
// window and the About box are made by the window at their first use.
#include "util/ui/Application.h"
#include "util/ui/DialogProvider.h"
#include "app/ui/MainFU.h"
#include "app/ui/ProgramArguments.h"
#include "app/ui/ProgramEnd.h"
#include "app/ui/ProgramStyle.h"
#include "util/RegistryStore.h"
#include "util/FileSystem.h"

#include <QApplication>

int main(int argc, char** argv)
{
    TProgramArguments parsed = ParseProgramArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.action != TStartAction::OpenWindow) return PrintProgramAnswer(parsed);
    IgnoreFileSizeSignal();
    // Qt sees only the program name: the arguments are read above, and Qt must not take
    // a file named like one of its own options.
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    InstallProgramStyle();
    // The installed desktop entry's id: the desktop shows its name and icon for the window.
    QApplication::setDesktopFileName(QStringLiteral("org.quillrun.Quillrun"));
    SetApplicationTitle(QStringLiteral("WebL Editor - (unnamed)"));

    const std::unique_ptr<RegistryStore> store = CreateUserRegistryStore();
    TQtDialogProvider dialogs;
    TMainServices services;
    services.store = store.get();
    services.dialogs = &dialogs;
    services.arguments = std::move(parsed.files);

    TfmQuillrunMain fmQuillrunMain(std::move(services));
    // A signal or the loss of the display ends the program without the window's close.
    TProgramEnd programEnd(fmQuillrunMain);
    fmQuillrunMain.show();
    fmQuillrunMain.activateWindow();
    return application.exec();
}
