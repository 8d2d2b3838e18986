// A program instance for the crash test: the real main window (offscreen) opens the script
// given, types the text given at its start, waits until its recovery copy holds the edit,
// prints "ready" and runs until it is killed.
// Usage: quillrun_recovery_child SCRIPT TEXT CONFIG_FOLDER
#include "util/IniRegistryStore.h"
#include "app/Recovery.h"
#include "app/ui/MainFU.h"
#include "util/ui/mwCustomEdit.h"
#include "support/ScriptedDialogs.h"
#include "util/FileSystem.h"
#include "support/MainWindowParts.h"

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc < 4) return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    IniRegistryStore store(std::string(argv[3]) + "/Quillrun.ini");
    TScriptedDialogs dialogs;
    TMainServices services;
    services.store = &store;
    services.dialogs = &dialogs;
    services.arguments = {argv[1]};
    TfmQuillrunMain window(std::move(services));
    window.SetRecoveryDelay(100);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowExposed(&window)) return 3;
    window.FormActivate(); // opens the script
    Parts(window).edCode->setFocus();
    QTest::keyClicks(Parts(window).edCode, QString::fromUtf8(argv[2]));
    const std::string expected = Parts(window).edCode->FileBytes();
    for (int i = 0; i < 500; ++i) {
        QTest::qWait(20);
        window.FlushRecovery();
        std::error_code error;
        for (const auto& e : std::filesystem::directory_iterator(DefaultRecoveryFolder(), error)) {
            if (e.path().extension() != ".recovery") continue;
            const auto record = ParseRecoveryFile(ReadFileBytes(e.path().string()));
            if (record && record->bytes == expected) {
                std::cout << "ready" << std::endl;
                return application.exec();
            }
        }
    }
    std::cout << "no copy" << std::endl;
    return 4;
}
