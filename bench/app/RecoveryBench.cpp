// The cost of recovery copies in a 100,000-line script: the part of one copy that runs on the
// GUI thread (a slice of the text per pass of the event loop; the whole text at once only at
// the program's end), the part on the writer's thread (formatting, writing a new file,
// flushing, renaming), and keystrokes typed while a copy follows every key: the key's own
// handling and the pass of the event loop after it, apart.
#include "bench/support/BenchWindow.h"
#include "bench/support/Timing.h"
#include "app/Recovery.h"
#include "util/SlicedCopy.h"
#include "util/ui/mwCustomEdit.h"
#include "util/FileSystem.h"
#include "support/MainWindowParts.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

// The GUI thread's own account of a stretch of time: how much of it the thread spent on a
// processor, how often it waited (voluntary switches: a lock, a disk, a sleep), how often
// it was put aside for another thread (involuntary switches), and its page faults. A slow key
// with little processor time was kept from running, not busy.
struct TThreadUsage {
    double wallMs = 0;
    double cpuMs = 0;
    long waits = 0;
    long preempted = 0;
    long faults = 0;
};

TThreadUsage ThreadUsageNow()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    timespec cpu {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    TThreadUsage u;
    u.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    u.cpuMs = static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6;
    u.waits = usage.ru_nvcsw;
    u.preempted = usage.ru_nivcsw;
    u.faults = usage.ru_minflt;
    return u;
}

template <typename F>
TThreadUsage UsageOf(F f)
{
    const TThreadUsage before = ThreadUsageNow();
    f();
    const TThreadUsage after = ThreadUsageNow();
    return {after.wallMs - before.wallMs, after.cpuMs - before.cpuMs, after.waits - before.waits,
            after.preempted - before.preempted, after.faults - before.faults};
}

// The slowest tenth of the keys, summed: where their time went.
void PrintSlowest(const char* name, std::vector<TThreadUsage> keys)
{
    std::sort(keys.begin(), keys.end(), [](const TThreadUsage& a, const TThreadUsage& b) { return a.wallMs > b.wallMs; });
    keys.resize(std::max<size_t>(1, keys.size() / 10));
    TThreadUsage sum;
    for (const TThreadUsage& k : keys) {
        sum.wallMs += k.wallMs;
        sum.cpuMs += k.cpuMs;
        sum.waits += k.waits;
        sum.preempted += k.preempted;
        sum.faults += k.faults;
    }
    const double n = static_cast<double>(keys.size());
    std::printf("  %s, slowest %zu keys, per key: %.2f ms, on the processor %.2f ms, waits %.1f, put aside %.1f, "
                "page faults %.0f\n",
                name, keys.size(), sum.wallMs / n, sum.cpuMs / n, static_cast<double>(sum.waits) / n,
                static_cast<double>(sum.preempted) / n, static_cast<double>(sum.faults) / n);
}

} // namespace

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
    Parts(window).edCode->setFocus();

    // A slice of the text as the window takes it, one per pass of the event loop.
    std::vector<double> slice;
    const long length = static_cast<long>(Parts(window).edCode->TextLength());
    std::string sliceBytes;
    for (long from = 0; from < length; from += static_cast<long>(TSlicedCopy::kDefaultSliceBytes)) {
        const long to = std::min(length, from + static_cast<long>(TSlicedCopy::kDefaultSliceBytes));
        sliceBytes.assign(static_cast<size_t>(to - from) + 1, '\0');
        slice.push_back(MillisecondsOf([&] {
            Parts(window).edCode->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, from, to, sliceBytes.data());
        }));
    }

    // One copy, in its two parts.
    std::vector<double> take, write;
    const std::string copy = dir.File("copy.recovery");
    for (int run = 0; run < 9; ++run) {
        TRecoveryRecord record;
        take.push_back(MillisecondsOf([&] { record.bytes = Parts(window).edCode->FileBytes(); }));
        record.documentPath = path;
        write.push_back(MillisecondsOf([&] { ReplaceFileBytes(copy, FormatRecoveryFile(record), true); }));
    }

    // Keystrokes with a copy after every key (delay 0): the key's handling, the copy's GUI part
    // included, the writer busy in the background.
    window.SetRecoveryDelay(0);
    std::vector<double> keys, keyOnly, loopAfter;
    std::vector<TThreadUsage> keyUsage, plainUsage;
    for (int i = 0; i < 300; ++i) {
        keyUsage.push_back(UsageOf([&] {
            keys.push_back(MillisecondsOf([&] {
                keyOnly.push_back(MillisecondsOf([&] { QTest::keyClick(Parts(window).edCode, Qt::Key_A); }));
                loopAfter.push_back(MillisecondsOf([&] { QApplication::processEvents(); })); // the copy's slices run here
            }));
        }));
    }
    window.FlushRecovery();
    // The same keys without copies, for comparison.
    window.SetRecoveryDelay(3600 * 1000);
    std::vector<double> plain;
    for (int i = 0; i < 300; ++i) {
        plainUsage.push_back(UsageOf([&] {
            plain.push_back(MillisecondsOf([&] {
                QTest::keyClick(Parts(window).edCode, Qt::Key_B);
                QApplication::processEvents();
            }));
        }));
    }

    std::printf("recovery copy of %zu bytes (100000 lines)\n", text.size());
    std::printf("  GUI thread, a slice of %zu bytes: median %.2f ms, max %.2f ms\n", TSlicedCopy::kDefaultSliceBytes,
                Percentile(slice, 0.5), Percentile(slice, 1.0));
    std::printf("  GUI thread, the whole text at once (the program's end only): median %.2f ms, max %.2f ms\n",
                Percentile(take, 0.5), Percentile(take, 1.0));
    std::printf("  writer thread, format + write + flush + rename: median %.2f ms, max %.2f ms\n",
                Percentile(write, 0.5), Percentile(write, 1.0));
    std::printf("  keystroke with a copy after each key: median %.2f ms, 99%% %.2f ms, max %.2f ms\n",
                Percentile(keys, 0.5), Percentile(keys, 0.99), Percentile(keys, 1.0));
    std::printf("    of which the key's own handling:      median %.2f ms, 99%% %.2f ms, max %.2f ms\n",
                Percentile(keyOnly, 0.5), Percentile(keyOnly, 0.99), Percentile(keyOnly, 1.0));
    std::printf("    of which the event loop's pass after: median %.2f ms, 99%% %.2f ms, max %.2f ms\n",
                Percentile(loopAfter, 0.5), Percentile(loopAfter, 0.99), Percentile(loopAfter, 1.0));
    std::printf("  keystroke without copies:             median %.2f ms, 99%% %.2f ms, max %.2f ms\n",
                Percentile(plain, 0.5), Percentile(plain, 0.99), Percentile(plain, 1.0));
    PrintSlowest("with copies", keyUsage);
    PrintSlowest("without copies", plainUsage);
    return 0;
}
