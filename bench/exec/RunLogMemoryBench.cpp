// The run log's memory for any amount of output: the Run command in the real window,
// offscreen, with the stand-in engine printing 1 GB (by default in 64-byte lines, the worst
// case for the line index; 0 as the line length prints one long line). Reported: the
// program's resident memory after "Done." and its peak (VmRSS and VmHWM of
// /proc/self/status) against the target of at most 150 MB, the run's time, whether every
// byte reached the log, and a check that bytes from the start, middle and end of the output
// read back as the engine wrote them (so the old ones were kept on disk, not dropped).
// Then "Save the log…" writes the whole log to a file, whose size and peak memory are
// reported too.
// Usage: bench_run_log_memory [MEGABYTES [LINE_BYTES]]   (default 1024 64)
#include "bench/support/BenchWindow.h"
#include "bench/support/Timing.h"
#include "util/ui/Application.h"
#include "exec/ui/RunLog.h"
#include "support/MainWindowParts.h"

#include <QAction>
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr long kTargetMegabytes = 150;

// A line of /proc/self/status, in MB ("VmRSS", "VmHWM").
long StatusMegabytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1) / 1024;
    return -1;
}

// What the engine writes at offset i of its output.
char EngineByte(long long i, long long lineBytes)
{
    if (lineBytes <= 0) return static_cast<char>('a' + i % 26);
    const long long inLine = i % lineBytes;
    return inLine == lineBytes - 1 ? '\n' : static_cast<char>('a' + inLine % 26);
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessAsked();
    QApplication application(argc, argv);
    const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 1024;
    const long long lineBytes = argc > 2 ? std::atoll(argv[2]) : 64;
    const long long bytes = megabytes * 1024 * 1024;

    TTempDir dir;
    KeepStateIn(dir);
    const std::string jarFolder = InstallEngine(dir, QUILLRUN_ENGINE_JAR);
    const std::string script = dir.File("flood.webl");
    WriteBytes(script, lineBytes > 0 ? "#!lines " + std::to_string(bytes) + " " + std::to_string(lineBytes) + "\r\n"
                                     : "#!bytes " + std::to_string(bytes) + "\r\n");

    SetApplicationTitle(QStringLiteral("WebL Editor - (unnamed)"));
    TBenchWindow bench(dir.File("config/Quillrun.ini"), QSize(900, 600));
    TfmQuillrunMain& window = bench.window;
    TScriptedDialogs& dialogs = bench.dialogs;
    bench.UseEngine(std::string(QUILLRUN_JAVA) + " -cp", jarFolder);
    window.OpenDocument(script);
    const long before = StatusMegabytes("VmRSS");

    const double seconds = SecondsOf([&] { Parts(window).RunProg->trigger(); });
    QApplication::processEvents();

    const long resident = StatusMegabytes("VmRSS");
    const long peak = StatusMegabytes("VmHWM");
    // "Running...\n", the output, a line break of the log's own after a long line, "Done.\n".
    const TRunLog& log = *Parts(window).memoRun;
    const std::size_t outputStart = std::string("Running...\n").size();
    const long long tail = lineBytes > 0 ? 6 : 7;
    const bool allShown = static_cast<long long>(log.Length()) == static_cast<long long>(outputStart) + bytes + tail;
    bool readBack = allShown;
    for (const long long at : {0LL, bytes / 3, bytes / 2, bytes - 200}) {
        const std::string got = log.Text(outputStart + static_cast<std::size_t>(at), outputStart + static_cast<std::size_t>(at) + 200);
        for (long long i = 0; i < static_cast<long long>(got.size()); ++i)
            if (got[static_cast<std::size_t>(i)] != EngineByte(at + i, lineBytes)) readBack = false;
    }
    // The log saved through its context menu's command, as a user would: the peak must stay
    // bounded too, since the save writes block by block.
    const std::string saved = dir.File("saved-log.txt");
    dialogs.fileAnswers.push_back(saved);
    const double saveSeconds = SecondsOf([&] { Parts(window).acSaveLog->trigger(); });
    std::error_code sizeError;
    const auto savedBytes = std::filesystem::file_size(saved, sizeError);
    const bool savedWhole = !sizeError && savedBytes == log.Length();
    const long peakAfterSave = StatusMegabytes("VmHWM");
    std::filesystem::remove(saved, sizeError);

    std::printf("%lld MB of output in %s: until Done. %.1f s (%.0f MB/s) | resident before the run %ld MB, after Done. "
                "%ld MB (target <= %ld MB: %s), peak %ld MB | %zu lines | bytes %s, read back from start, middle "
                "and end %s | Save the log: %.1f s, %s, peak then %ld MB (target <= %ld MB: %s)\n",
                megabytes, lineBytes > 0 ? (std::to_string(lineBytes) + "-byte lines").c_str() : "one long line", seconds,
                static_cast<double>(megabytes) / seconds, before, resident, kTargetMegabytes,
                resident <= kTargetMegabytes ? "met" : "MISSED", peak, log.LineCount(), allShown ? "all shown" : "MISSING",
                readBack ? "as written" : "WRONG", saveSeconds, savedWhole ? "every byte" : "SIZE WRONG", peakAfterSave,
                kTargetMegabytes, peakAfterSave <= kTargetMegabytes ? "met" : "MISSED");
    return allShown && readBack && savedWhole ? 0 : 1;
}
