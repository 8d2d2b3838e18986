#pragma once
// The real main window in a benchmark, made as the program makes it: offscreen unless a
// platform is asked for, its recovery copies, lock files and settings in a temporary folder
// instead of the user's, its dialogs answered by the benchmark.
#include "app/ui/MainFU.h"
#include "util/FileSystem.h"
#include "util/IniRegistryStore.h"
#include "util/ui/BrowseEdit.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/MainWindowParts.h"

#include <QApplication>
#include <QSize>

#include <filesystem>
#include <string>

// Before the application object: offscreen unless QT_QPA_PLATFORM names a platform.
inline void UseOffscreenUnlessAsked()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Before the window: the folders it keeps recovery copies, lock files and settings in.
inline void KeepStateIn(const TTempDir& dir)
{
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(dir.File("state")));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.File("config")));
    qputenv("LOCALAPPDATA", QByteArray::fromStdString(dir.File("local")));
}

// A script of `lines` lines of the same shape, CR LF after each.
inline std::string ScriptOfLines(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += "var line" + std::to_string(i) + " = PrintLn(\"some text of the script\"); // note\r\n";
    return text;
}

// The engine's jar copied into a folder of its own, as the Configuration page names it:
// the folder, with its separator.
inline std::string InstallEngine(const TTempDir& dir, const std::string& jar)
{
    const std::string folder = dir.File("engine") + "/";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(jar, folder + "WebL.jar", std::filesystem::copy_options::overwrite_existing);
    return folder;
}

// The window with its settings file at settingsPath, shown and painted once.
class TBenchWindow {
public:
    explicit TBenchWindow(const std::string& settingsPath, QSize size = {})
        : store(settingsPath), window(Services())
    {
        if (size.isValid()) window.resize(size);
        window.show();
        QApplication::processEvents();
    }

    // The Configuration page's engine: the Java command line and the jar folder.
    void UseEngine(const std::string& javaCommand, const std::string& jarFolder)
    {
        Parts(window).edJRE->SetText(QString::fromStdString(javaCommand));
        Parts(window).edWeblPath->SetText(QString::fromStdString(jarFolder));
    }

    IniRegistryStore store;
    TScriptedDialogs dialogs;
    TfmQuillrunMain window;

private:
    TMainServices Services()
    {
        TMainServices services;
        services.store = &store;
        services.dialogs = &dialogs;
        return services;
    }
};
