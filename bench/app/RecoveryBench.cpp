// The cost of recovery copies in a 100,000-line script: the part of one copy that runs on the
// GUI thread (taking the text's bytes), the part on the writer's thread (formatting, writing
// a new file, flushing, renaming), and keystrokes typed while a copy follows every key.
#include "util/IniRegistryStore.h"
#include "app/Recovery.h"
#include "app/ui/MainFU.h"
#include "util/ui/mwCustomEdit.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "util/FileSystem.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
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
    TTempDir dir;
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(dir.File("state")));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.File("config")));
    QApplication application(argc, argv);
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
    window.OpenDocument(path);
    window.edCode->setFocus();

    // One copy, in its two parts.
    std::vector<double> take, write;
    const std::string copy = dir.File("copy.recovery");
    for (int run = 0; run < 9; ++run) {
        TRecoveryRecord record;
        take.push_back(MillisecondsOf([&] { record.bytes = window.edCode->FileBytes(); }));
        record.documentPath = path;
        write.push_back(MillisecondsOf([&] { ReplaceFileBytes(copy, FormatRecoveryFile(record), true); }));
    }

    // Keystrokes with a copy after every key (delay 0): the key's handling, the copy's GUI part
    // included, the writer busy in the background.
    window.SetRecoveryDelay(0);
    std::vector<double> keys;
    for (int i = 0; i < 300; ++i) {
        keys.push_back(MillisecondsOf([&] {
            QTest::keyClick(window.edCode, Qt::Key_A);
            QApplication::processEvents(); // the timer's copy runs here
        }));
    }
    window.FlushRecovery();
    // The same keys without copies, for comparison.
    window.SetRecoveryDelay(3600 * 1000);
    std::vector<double> plain;
    for (int i = 0; i < 300; ++i) {
        plain.push_back(MillisecondsOf([&] {
            QTest::keyClick(window.edCode, Qt::Key_B);
            QApplication::processEvents();
        }));
    }

    std::printf("recovery copy of %zu bytes (100000 lines)\n", text.size());
    std::printf("  GUI thread, taking the bytes: median %.2f ms, max %.2f ms\n", Percentile(take, 0.5),
                Percentile(take, 1.0));
    std::printf("  writer thread, format + write + flush + rename: median %.2f ms, max %.2f ms\n",
                Percentile(write, 0.5), Percentile(write, 1.0));
    std::printf("  keystroke with a copy after each key: median %.2f ms, 99%% %.2f ms, max %.2f ms\n",
                Percentile(keys, 0.5), Percentile(keys, 0.99), Percentile(keys, 1.0));
    std::printf("  keystroke without copies:             median %.2f ms, 99%% %.2f ms, max %.2f ms\n",
                Percentile(plain, 0.5), Percentile(plain, 0.99), Percentile(plain, 1.0));
    return 0;
}
