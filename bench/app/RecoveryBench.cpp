// The cost of recovery copies in a 100,000-line script: the part of one copy that runs on the
// GUI thread (taking the text's bytes), the part on the writer's thread (formatting, writing
// a new file, flushing, renaming), and keystrokes typed while a copy follows every key.
#include "bench/support/BenchWindow.h"
#include "bench/support/Timing.h"
#include "app/Recovery.h"
#include "util/ui/mwCustomEdit.h"
#include "util/FileSystem.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv)
{
    UseOffscreenUnlessAsked();
    TTempDir dir;
    KeepStateIn(dir);
    QApplication application(argc, argv);
    const std::string path = dir.File("big.webl");
    const std::string text = ScriptOfLines(100000);
    WriteBytes(path, text);

    TBenchWindow bench(dir.File("Quillrun.ini"));
    TfmQuillrunMain& window = bench.window;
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
