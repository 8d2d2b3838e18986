// Program entry: the application, its title, then the main window, the quick search
// window and the About box, and the message loop.
#include "about/ui/AboutFU.h"
#include "app/ui/Application.h"
#include "app/ui/DialogProvider.h"
#include "app/ui/MainFU.h"
#include "app/RegistryStore.h"
#include "search/ui/fmQuickSearchU.h"
#include "util/FileSystem.h"

#include <QApplication>

int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();
    QApplication application(argc, argv);
    SetApplicationTitle(QStringLiteral("WebL Editor - (unnamed)"));

    const std::unique_ptr<RegistryStore> store = CreateUserRegistryStore();
    TQtDialogProvider dialogs;
    TMainServices services;
    services.store = store.get();
    services.dialogs = &dialogs;
    for (int i = 1; i < argc; ++i) services.arguments.emplace_back(argv[i]);

    TfmQuillrunMain fmQuillrunMain(std::move(services));
    TfmQuickSearch fmQuickSearch;
    fmQuillrunMain.SetQuickSearch(&fmQuickSearch);
    TAboutF AboutF(&fmQuillrunMain);
    fmQuillrunMain.SetAboutBox(&AboutF);
    fmQuillrunMain.show();
    fmQuillrunMain.activateWindow();
    return application.exec();
}
