// Opening a large script: the time from OpenDocument until the text is in the editor with
// its action states applied, against reading the same file's bytes alone, and the peak
// memory of the process.
#include "util/IniRegistryStore.h"
#include "app/ui/MainFU.h"
#include "util/ui/mwCustomEdit.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "util/FileSystem.h"

#include <QAction>
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename F>
double MillisecondsOf(F f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TTempDir dir;
    // The window keeps recovery copies and lock files here, not in the user's state folder.
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(dir.File("state")));
    qputenv("LOCALAPPDATA", QByteArray::fromStdString(dir.File("local")));
    const std::string path = dir.File("big.webl");
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "var line" + std::to_string(i) + " = PrintLn(\"some text of the script\"); // note\r\n";
    WriteBytes(path, text);

    IniRegistryStore store(dir.File("Quillrun.ini"));
    TScriptedDialogs dialogs;
    TMainServices services;
    services.store = &store;
    services.dialogs = &dialogs;
    TfmQuillrunMain window(std::move(services));
    window.show();
    QApplication::processEvents();

    std::vector<double> open, read;
    for (int run = 0; run < 7; ++run) {
        window.NewFileExecute();
        QApplication::processEvents();
        open.push_back(MillisecondsOf([&] { window.OpenDocument(path); }));
        read.push_back(MillisecondsOf([&] { volatile size_t n = ReadFileBytes(path).size(); (void)n; }));
        QApplication::processEvents(); // the first paint, as the user would see it
    }
    if (window.edCode->LineCount() != 100000 || !window.RunProg->isEnabled()) {
        std::fprintf(stderr, "the script did not arrive whole\n");
        return 1;
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("open 100,000-line script (%.1f MB): median %.1f ms (reading the bytes alone: %.1f ms, ratio %.1f)\n",
                static_cast<double>(text.size()) / 1e6, Median(open), Median(read), Median(open) / Median(read));
    std::printf("peak memory (resident): %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
