// The Run command in the real window, offscreen: a child floods its standard output and the
// window shows all of it in the run log. Reported per variant:
//   - seconds from Run until "Done." (one JVM start included where the engine runs),
//   - throughput into the log in MB/s, and as a ratio against the same child writing the same
//     bytes through a pipe into `cat > /dev/null` (1.0 = as fast as the pipe alone), with the
//     target of at least 0.5; the engine writes one long line and, last, 64-byte lines,
//   - the event loop's delay while the flood runs: lateness of a 10 ms timer, p50 and p99
//     (target: p99 at most 20 ms),
//   - memory: resident at "Done." and the process's peak so far (getrusage), and whether
//     every byte reached the log.
// Usage: bench_run_window [MEGABYTES [VARIANT]]   (default 50; VARIANT: only the variants whose
// name contains it, for profiling one of them)
#include "bench/support/BenchWindow.h"
#include "bench/support/Timing.h"
#include "util/ui/Application.h"
#include "exec/ui/RunLog.h"
#include "support/MainWindowParts.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct TVariant {
    std::string name;
    std::string javaCommand; // the "JAVA engine CMD line"
    std::string anchor;      // a shell command writing the same bytes into a pipe to cat
    long long bytes;         // what the log must gain
    bool autoscroll = false; // the log follows the output
    std::string script;      // the script to run, when not the one of main
};

// F9 to "Done." at least half as fast as the same child into cat; the window answers
// within this delay while the output floods in.
constexpr double kRatioTarget = 0.5;
constexpr double kDelayTargetMs = 20;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// What this process holds now, from /proc/self/statm (the peak above only ever grows, from
// variant to variant).
long ResidentMegabytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

double AnchorSeconds(const std::string& command)
{
    return SecondsOf([&] {
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "anchor failed: %s\n", command.c_str());
    });
}

void RunVariant(const TVariant& v, TTempDir& dir, const std::string& jarFolder, const std::string& script)
{
    TBenchWindow bench(dir.File("config-" + v.name + "/Quillrun.ini"), QSize(900, 600));
    TfmQuillrunMain& window = bench.window;
    bench.UseEngine(v.javaCommand, jarFolder);
    window.OpenDocument(v.script.empty() ? script : v.script);
    if (v.autoscroll) window.acToggleAutoScrollExecute();

    // The probe: a 10 ms timer whose lateness is the event loop's delay.
    std::vector<double> lateMs;
    QElapsedTimer since;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(10);
    Clock::time_point firstOutput {};
    const size_t logStart = Parts(window).memoRun->Bytes().size() + std::string("Running...\n").size();
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const double gap = static_cast<double>(since.nsecsElapsed()) / 1e6;
        since.restart();
        if (firstOutput == Clock::time_point {}) {
            if (Parts(window).memoRun->Length() > logStart)
                firstOutput = Clock::now();
            return;
        }
        lateMs.push_back(std::max(0.0, gap - 10.0));
    });
    since.start();
    probe.start();
    const auto start = Clock::now();
    Parts(window).RunProg->trigger();
    const auto end = Clock::now();
    probe.stop();

    const long residentAtDone = ResidentMegabytes();
    // The output, then "Done." on a line of its own (after a line break of the log's own when
    // the output did not end with one). Only the ends are copied out, so that the check adds
    // no copy of the whole log to the memory figures.
    const TRunLog& log = *Parts(window).memoRun;
    const std::string done = "Done.\n";
    long long shown = static_cast<long long>(log.Length()) - static_cast<long long>(logStart)
        - static_cast<long long>(done.size());
    if (shown == v.bytes + 1 && log.Text(logStart + static_cast<size_t>(v.bytes), logStart + static_cast<size_t>(v.bytes) + 1) == "\n")
        shown = v.bytes;
    const bool endsWithDone = log.Length() >= done.size() && log.Text(log.Length() - done.size(), log.Length()) == done;
    const double total = Seconds(end - start);
    const double flood = firstOutput == Clock::time_point {} ? total : Seconds(end - firstOutput);
    const double anchor = AnchorSeconds(v.anchor);
    const double mb = static_cast<double>(v.bytes) / (1024.0 * 1024.0);
    const double p99 = Percentile(lateMs, 0.99);
    std::printf("%-22s until Done. %6.2f s | %7.1f MB/s (%7.1f MB/s from the first output) | anchor %6.2f s "
                "%7.1f MB/s | ratio %.2f (target >= %.2f: %s) | loop delay p50 %5.1f ms p99 %5.1f ms (target <= %.0f ms: %s) "
                "max %5.1f ms (%zu ticks) | resident at Done. %ld MB, peak %.0f MB | bytes %s (%lld of %lld)\n",
                v.name.c_str(), total, mb / total, mb / flood, anchor, mb / anchor, anchor / total, kRatioTarget,
                anchor / total >= kRatioTarget ? "met" : "MISSED", Percentile(lateMs, 0.5), p99, kDelayTargetMs,
                p99 <= kDelayTargetMs ? "met" : "MISSED", lateMs.empty() ? 0.0 : *std::max_element(lateMs.begin(), lateMs.end()),
                lateMs.size(), residentAtDone, PeakMegabytes(), shown == v.bytes && endsWithDone ? "all shown" : "MISSING",
                shown, v.bytes);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessAsked();
    QApplication application(argc, argv);
    const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 50;
    const std::string only = argc > 2 ? argv[2] : "";
    const auto wanted = [&](const TVariant& v) { return v.name.find(only) != std::string::npos; };
    const long long bytes = megabytes * 1024 * 1024;

    TTempDir dir;
    KeepStateIn(dir);
    const std::string jarFolder = InstallEngine(dir, QUILLRUN_ENGINE_JAR);
    const std::string script = dir.File("flood.webl");
    WriteBytes(script, "#!bytes " + std::to_string(bytes) + "\r\n");
    const std::string java = QUILLRUN_JAVA;
    // 72 characters and a line break per line.
    const std::string line = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const std::string lines = "yes " + line + " | head -c " + std::to_string(bytes);
    // Lines that name the document with a line number: each is a position line of the log.
    const std::string positions = "yes flood.webl:12: " + line + " | head -c " + std::to_string(bytes);

    SetApplicationTitle(QStringLiteral("WebL Editor - (unnamed)"));
    const TVariant variants[] = {
        {"engine, one long line", java + " -cp",
         java + " -cp '" + jarFolder + "WebL.jar' WebL '" + script + "' | cat > /dev/null", bytes},
        {"lines of 73 bytes", "sh -c \"" + lines + "\" sh", lines + " | cat > /dev/null", bytes},
        {"long line, autoscroll", java + " -cp",
         java + " -cp '" + jarFolder + "WebL.jar' WebL '" + script + "' | cat > /dev/null", bytes, true},
        {"lines, autoscroll", "sh -c \"" + lines + "\" sh", lines + " | cat > /dev/null", bytes, true},
        {"position lines, autosc.", "sh -c \"" + positions + "\" sh", positions + " | cat > /dev/null", bytes, true},
    };
    for (const TVariant& v : variants)
        if (wanted(v)) RunVariant(v, dir, jarFolder, script);

    // What the log's text costs the system before anything is copied: the first touch of
    // fresh memory (the text grows by doubling, and each step is new memory).
    if (only.empty()) {
        const auto start = Clock::now();
        std::vector<char> fresh(64u << 20);
        const double touchMs = Seconds(Clock::now() - start) * 1000;
        std::printf("first touch of 64 MB of fresh memory: %.0f ms (%.1f ms per MB)%s\n", touchMs, touchMs / 64,
                    fresh[fresh.size() / 2] == 0 ? "" : "?");
    }

    // The same engine printing 64-byte lines (63 letters and an LF), against itself into cat.
    const std::string linesScript = dir.File("lines.webl");
    WriteBytes(linesScript, "#!lines " + std::to_string(bytes) + " 64\r\n");
    const std::string engineAnchor = java + " -cp '" + jarFolder + "WebL.jar' WebL '" + linesScript + "' | cat > /dev/null";
    const TVariant engineLines[] = {
        {"engine, 64-byte lines", java + " -cp", engineAnchor, bytes, false, linesScript},
        {"engine lines, autoscr.", java + " -cp", engineAnchor, bytes, true, linesScript},
    };
    for (const TVariant& v : engineLines)
        if (wanted(v)) RunVariant(v, dir, jarFolder, script);
    return 0;
}
