// A scripted session in the real window, offscreen, with the event loop sampled every 1 ms
// (bench/support/StallSampler.h): a script of 100,000 lines is open, and
//   1. 200 keys are typed at the end of one of its lines with a recovery copy after every key;
//   2. the script runs and floods the run log (50 MB from the stand-in engine, in lines)
//      while keys are typed into the editor and the log is scrolled and selected in, with
//      recovery copies still taken after every key.
// Printed per phase: the event loop's lateness (median, p90, p99, worst pause, pauses over
// 16 ms), the time to handle a key (median, p99, worst), and whether every byte of the
// flood reached the log.
// Usage: bench_session [MEGABYTES [LINE]]   (default 50 MB, typing in line 10; the middle
// line, 50000, adds the editor's own cost per key in a long script, which the typing probe
// measures apart)
#include "util/ui/Application.h"
#include "util/ui/BrowseEdit.h"
#include "util/ui/mwCustomEdit.h"
#include "util/IniRegistryStore.h"
#include "app/ui/MainFU.h"
#include "exec/ui/RunLog.h"
#include "support/ScriptedDialogs.h"
#include "support/StallSampler.h"
#include "support/TempDir.h"
#include "util/FileSystem.h"
#include "support/MainWindowParts.h"

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A key typed into the editor, timed.
void TypeKey(TfmQuillrunMain& window, int i, std::vector<double>& keyMs)
{
    const auto start = Clock::now();
    QTest::keyClick(Parts(window).edCode, static_cast<Qt::Key>(Qt::Key_A + i % 26));
    keyMs.push_back(MsSince(start));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TTempDir dir;
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(dir.File("state")));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.File("config")));
    qputenv("LOCALAPPDATA", QByteArray::fromStdString(dir.File("local")));
    QApplication application(argc, argv);
    const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 50;
    const long long bytes = megabytes * 1024 * 1024;
    const int typingLine = argc > 2 ? std::atoi(argv[2]) : 10;

    const std::string jarFolder = dir.File("engine") + "/";
    std::filesystem::create_directories(jarFolder);
    std::filesystem::copy_file(QUILLRUN_ENGINE_JAR, jarFolder + "WebL.jar");
    // The script floods the log when run; its other lines are ignored by the engine.
    const std::string path = dir.File("big.webl");
    std::string text = "#!lines " + std::to_string(bytes) + " 64\r\n";
    for (int i = 0; i < 100000; ++i)
        text += "var line" + std::to_string(i) + " = PrintLn(\"some text of the script\"); // note\r\n";
    WriteBytes(path, text);

    SetApplicationTitle(QStringLiteral("WebL Editor - (unnamed)"));
    IniRegistryStore store(dir.File("Quillrun.ini"));
    TScriptedDialogs dialogs;
    TMainServices services;
    services.store = &store;
    services.dialogs = &dialogs;
    TfmQuillrunMain window(std::move(services));
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();
    Parts(window).edJRE->SetText(QString::fromStdString(std::string(QUILLRUN_JAVA) + " -cp"));
    Parts(window).edWeblPath->SetText(QString::fromStdString(jarFolder));
    window.OpenDocument(path);
    Parts(window).edCode->setFocus();
    Parts(window).edCode->setCursorPosition(typingLine, Parts(window).edCode->lineLength(typingLine) - 2);
    window.SetRecoveryDelay(0); // a copy after every key
    std::printf("session with %zu bytes (100,000 lines) open, typing in line %d, a recovery copy after every key\n",
                text.size(), typingLine);

    TStallSampler sampler;
    std::vector<double> keyMs;

    // 1. Typing: a key every 10 ms, the event loop free in between.
    {
        QEventLoop loop;
        QTimer typist;
        int typed = 0;
        QObject::connect(&typist, &QTimer::timeout, [&] {
            if (typed == 200) {
                loop.quit();
                return;
            }
            TypeKey(window, typed++, keyMs);
        });
        sampler.Start();
        typist.start(10);
        loop.exec();
        sampler.Stop();
        window.FlushRecovery();
        sampler.Print("typing 200 keys: event loop");
        TStallSampler::PrintFigures("typing 200 keys: handling a key", keyMs);
    }

    // 2. The flood, with keys, scrolling and selecting in the log meanwhile.
    {
        keyMs.clear();
        QTimer user;
        int step = 0;
        QObject::connect(&user, &QTimer::timeout, [&] {
            TRunLog& log = *Parts(window).memoRun;
            switch (step++ % 4) {
            case 0:
                TypeKey(window, step, keyMs);
                break;
            case 1: { // the log scrolled to a line somewhere in what it holds
                QScrollBar* bar = log.verticalScrollBar();
                bar->setValue(static_cast<int>((static_cast<long long>(step) * 7919) % (bar->maximum() + 1)));
                break;
            }
            case 2: { // a selection of some lines from the first visible one
                const auto first = static_cast<std::size_t>(log.FirstVisibleLine());
                log.SetSelection(log.LineStart(first), log.LineEnd(std::min(first + 5, log.LineCount() - 1)));
                break;
            }
            case 3: // the log's page shown, painted, and the editor's again
                Parts(window).Pages->setCurrentWidget(step % 8 == 3 ? Parts(window).tsRun : Parts(window).tsCode);
                Parts(window).edCode->setFocus();
                break;
            }
        });
        const std::size_t before = Parts(window).memoRun->Length();
        sampler.Start();
        user.start(10);
        const auto start = Clock::now();
        Parts(window).RunProg->trigger();
        const double seconds = MsSince(start) / 1000;
        user.stop();
        sampler.Stop();
        window.FlushRecovery();
        const TRunLog& log = *Parts(window).memoRun;
        const bool all = log.Length() >= before + static_cast<std::size_t>(bytes);
        std::printf("flood of %lld MB in %.2f s while typing, scrolling, selecting; every byte in the log: %s\n",
                    megabytes, seconds, all ? "yes" : "NO");
        sampler.Print("flood: event loop");
        TStallSampler::PrintFigures("flood: handling a key", keyMs);
    }
    return 0;
}
