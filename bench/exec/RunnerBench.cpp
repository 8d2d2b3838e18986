// Raw runner throughput: the stand-in engine writes 50 MB to its standard output and the
// runner collects it with ReadProcessOutput (waiting on the output and end descriptors when
// nothing is there), for the Run command's 4096-byte buffer and a 64 KiB one. The anchor is the same
// engine writing the same bytes through a pipe to `cat > /dev/null`. Each figure includes
// one JVM start; report runner time / anchor time.
#include "exec/CommandLine.h"
#include "exec/Runner.h"
#include "util/FileSystem.h"
#include "util/TempFileName.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <string>

namespace {

constexpr long long kBytes = 50LL * 1024 * 1024;

struct Engine {
    std::string folder;
    std::string script;

    Engine()
    {
        folder = MakeTempFileName("qrb", "d", "", false) + "/";
        std::filesystem::create_directory(folder);
        std::filesystem::copy_file(QUILLRUN_ENGINE_JAR, folder + "WebL.jar");
        script = folder + "flood.webl";
        SaveFileBytes(script, "#!bytes " + std::to_string(kBytes) + "\r\n");
    }
    ~Engine()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string CommandLine() const
    {
        TRunRequest r;
        r.configuration.javaCommand = std::string(QUILLRUN_JAVA) + " -cp";
        r.configuration.weblPath = folder;
        r.tempSource = script;
        return BuildCommandLine(r);
    }
};

const Engine& TheEngine()
{
    static const Engine engine;
    return engine;
}

void BM_RunnerRead(benchmark::State& state)
{
    const std::string line = TheEngine().CommandLine();
    std::string buffer(static_cast<size_t>(state.range(0)), '\0');
    for (auto _ : state) {
        const TProcessHandle child = StartRedirectedProcess(line, SHOW_WINDOW_HIDE);
        long long total = 0;
        for (;;) {
            const size_t n = ReadProcessOutput(buffer);
            total += static_cast<long long>(n);
            if (n > 0) continue;
            if (WaitProcess(child, 0) != TWaitResult::Alive) break;
            pollfd p[2] {{RunnerOutputFd(), POLLIN, 0}, {RunnerProcessEndFd(), POLLIN, 0}};
            (void)::poll(p, 2, 100);
        }
        total += static_cast<long long>(DrainProcessOutput().size());
        CloseRedirectedProcess();
        if (total != kBytes) state.SkipWithError("short read");
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_RunnerRead)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnchorCatToDevNull(benchmark::State& state)
{
    const Engine& engine = TheEngine();
    const std::string command = std::string(QUILLRUN_JAVA) + " -cp '" + engine.folder + "WebL.jar' WebL '"
        + engine.script + "' | cat > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("anchor failed");
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_AnchorCatToDevNull)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
