// The runner with real children: the stand-in engine under the real java, started through
// the same command line, properties file and temporary copy that a run uses.
#include "exec/CommandLine.h"
#include "exec/ProxyProperties.h"
#include "exec/Runner.h"
#include "util/Errors.h"
#include "util/FileSystem.h"
#include "util/TempFileName.h"

#include "util/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <poll.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous: a loaded machine may take seconds to start a JVM.
constexpr auto kPatience = 30s;

std::string Pattern(size_t n)
{
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

// Collects output with buffers of bufferSize until done says so or the time is up, waiting
// for the output descriptor to become readable in between.
std::string ReadUntil(const std::function<bool(const std::string&)>& done, size_t bufferSize = 4096,
                      std::chrono::milliseconds patience = kPatience)
{
    std::string collected;
    std::string buffer(bufferSize, '\0');
    const auto deadline = Clock::now() + patience;
    while (!done(collected) && Clock::now() < deadline) {
        const size_t n = ReadProcessOutput(buffer);
        EXPECT_LE(n, buffer.size());
        collected.append(buffer.data(), n);
        if (n == 0) {
            pollfd p {RunnerOutputFd(), POLLIN, 0};
            (void)::poll(&p, 1, 50);
        }
    }
    return collected;
}

std::function<bool(const std::string&)> Contains(std::string text)
{
    return [text](const std::string& s) { return s.find(text) != std::string::npos; };
}

bool WaitEnded(TProcessHandle process)
{
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        const TWaitResult r = WaitProcess(process, 200);
        if (r != TWaitResult::Alive) return r == TWaitResult::Ended;
    }
    return false;
}

// Gone, or a zombie that only waits for its (new) parent to collect it.
bool ProcessGone(pid_t pid)
{
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = all.rfind(')');
    return close != std::string::npos && close + 2 < all.size() && all[close + 2] == 'Z';
}

bool WaitGone(pid_t pid)
{
    const auto deadline = Clock::now() + kPatience;
    while (!ProcessGone(pid)) {
        if (Clock::now() >= deadline) return false;
        (void)::poll(nullptr, 0, 20);
    }
    return true;
}

size_t OpenDescriptors()
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

pid_t GrandchildIn(const std::string& output)
{
    const auto at = output.find("grandchild ");
    if (at == std::string::npos) return 0;
    return static_cast<pid_t>(std::stol(output.substr(at + 11)));
}

class EngineRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A blank in the jar folder: the command line must quote it and still split right.
        jarFolder_ = folder_ / "web l" + "/";
        std::filesystem::create_directory(jarFolder_);
        std::filesystem::copy_file(QUILLRUN_ENGINE_JAR, jarFolder_ + "WebL.jar");
    }

    void TearDown() override
    {
        CloseRedirectedProcess();
        for (pid_t pid : strays_) ::kill(pid, SIGKILL);
    }

    std::string WriteScript(std::initializer_list<std::string> lines)
    {
        std::string text;
        for (const std::string& l : lines) text += l + "\r\n";
        const std::string path = MakeTempFileName("~wl", "webl", folder_.path() + "/", true);
        SaveFileBytes(path, text);
        return path;
    }

    TRunRequest Request(const std::string& script, const std::string& params = "")
    {
        TRunRequest r;
        r.configuration.javaCommand = QuoteIfSpaced(QUILLRUN_JAVA) + " -cp";
        r.configuration.weblPath = jarFolder_;
        r.tempSource = script;
        r.params = params;
        return r;
    }

    TProcessHandle Start(std::initializer_list<std::string> lines, const std::string& params = "")
    {
        return StartRedirectedProcess(BuildCommandLine(Request(WriteScript(lines), params)), SHOW_WINDOW_HIDE);
    }

    void KeepForCleanUp(pid_t pid) { if (pid > 0) strays_.push_back(pid); }

    TestFolder folder_;
    std::string jarFolder_;
    std::vector<pid_t> strays_;
};

// A script that prints and ends at once: everything it wrote, standard error interleaved
// with standard output in writing order, is still there after its end.
TEST_F(EngineRun, OutputOfAnEndedChildIsCollectedWithErrorInterleaved)
{
    const TProcessHandle child = Start({"#!out one", "#!err two", "#!nonl three", "#!binary", "#!err four"});
    ASSERT_NE(child, INVALID_PROCESS_HANDLE);
    ASSERT_TRUE(WaitEnded(child));
    std::string binary(1, '\0');
    for (int b = 128; b <= 255; ++b) binary += static_cast<char>(b);
    EXPECT_EQ(DrainProcessOutput(), "one\ntwo\nthree" + binary + "four\n");
    std::string buffer(16, 'x');
    EXPECT_EQ(ReadProcessOutput(buffer), 0u);
    EXPECT_EQ(buffer, std::string(16, 'x'));
    EXPECT_EQ(DrainProcessOutput(), "");
    EXPECT_EQ(WaitProcess(child, 0), TWaitResult::Ended);
}

// More output than the buffer: each read fills at most the buffer and the rest comes later,
// whatever the buffer size; the pieces join to the exact bytes written.
TEST_F(EngineRun, ReadsInBufferSizedPiecesThatJoinExactly)
{
    for (size_t bufferSize : {size_t {1}, size_t {7}, size_t {4096}, size_t {100000}}) {
        const size_t total = bufferSize == 1 ? 3000 : 10000;
        const TProcessHandle child = Start({"#!bytes " + std::to_string(total)});
        ASSERT_TRUE(WaitEnded(child));
        std::string buffer(bufferSize, '\0');
        std::string collected;
        size_t reads = 0;
        for (size_t n; (n = ReadProcessOutput(buffer)) > 0; ++reads) {
            ASSERT_LE(n, bufferSize);
            if (bufferSize <= total) {
                ASSERT_TRUE(n == bufferSize || collected.size() + n == total);
            }
            collected.append(buffer.data(), n);
        }
        EXPECT_EQ(collected, Pattern(total)) << "buffer " << bufferSize;
        EXPECT_EQ(reads, (total + bufferSize - 1) / bufferSize);
        CloseRedirectedProcess();
    }
}

TEST_F(EngineRun, SecondStartRaisesAndLeavesFirstChildReadable)
{
    const TProcessHandle child = Start({"#!out first", "#!hold"});
    ASSERT_NE(child, INVALID_PROCESS_HANDLE);
    const std::string script = WriteScript({"#!out second"});
    try {
        StartRedirectedProcess(BuildCommandLine(Request(script)), SHOW_WINDOW_HIDE);
        FAIL() << "no error raised";
    } catch (const EQuillrunError& e) {
        EXPECT_STREQ(e.what(), "Pipe unavailable/in use");
        EXPECT_EQ(dynamic_cast<const EEngineStartError*>(&e), nullptr) << "not a fault of the engine command";
    }
    EXPECT_TRUE(RunnerIsOpen());
    EXPECT_EQ(ReadUntil(Contains("\n")), "first\n");
    EXPECT_EQ(WaitProcess(child, 0), TWaitResult::Alive);
}

// Nothing waiting while the child lives: 0 at once and the buffer untouched. The output
// descriptor is readable exactly when output waits; it never signals end-of-file, not even
// after the child has ended, because the runner keeps the child's end open.
TEST_F(EngineRun, NothingWaitingGivesZeroAndNoReadiness)
{
    const TProcessHandle child = Start({"#!out ready", "#!hold"});
    EXPECT_EQ(ReadUntil(Contains("\n")), "ready\n");
    std::string buffer(4096, '\0');
    EXPECT_EQ(ReadProcessOutput(buffer), 0u);
    EXPECT_EQ(buffer, std::string(4096, '\0'));
    std::string empty;
    EXPECT_EQ(ReadProcessOutput(empty), 0u);
    EXPECT_EQ(WaitProcess(child, 0), TWaitResult::Alive);

    pollfd p {RunnerOutputFd(), POLLIN, 0};
    pollfd end {RunnerProcessEndFd(), POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 0), 0);
    ASSERT_GE(end.fd, 0) << "this kernel has pidfd";
    EXPECT_EQ(::poll(&end, 1, 0), 0);
    ASSERT_TRUE(TerminateRedirectedProcess(child));
    EXPECT_EQ(::poll(&end, 1, 30000), 1) << "the end descriptor wakes a waiter";
    EXPECT_EQ(WaitProcess(child, 0), TWaitResult::Ended);
    p.revents = 0;
    EXPECT_EQ(::poll(&p, 1, 0), 0) << "revents " << p.revents;
}

TEST_F(EngineRun, EmptyBufferReadsNothingWhileOutputWaits)
{
    const TProcessHandle child = Start({"#!out abc"});
    ASSERT_TRUE(WaitEnded(child));
    std::string empty;
    EXPECT_EQ(ReadProcessOutput(empty), 0u);
    std::string buffer(10, '\0');
    ASSERT_EQ(ReadProcessOutput(buffer), 4u);
    EXPECT_EQ(buffer, std::string("abc\n\0\0\0\0\0\0", 10));
}

TEST(Runner, ClosedRunnerReadsNothingAndIgnoresHandles)
{
    CloseRedirectedProcess();
    EXPECT_FALSE(RunnerIsOpen());
    EXPECT_EQ(RunnerOutputFd(), -1);
    EXPECT_EQ(RunnerProcessEndFd(), -1);
    std::string buffer = "keep";
    EXPECT_EQ(ReadProcessOutput(buffer), 0u);
    EXPECT_EQ(buffer, "keep");
    EXPECT_EQ(DrainProcessOutput(), "");
    EXPECT_EQ(WaitProcess(INVALID_PROCESS_HANDLE, 0), TWaitResult::Failed);
    EXPECT_EQ(WaitProcess(static_cast<TProcessHandle>(::getpid()), 0), TWaitResult::Failed);
    EXPECT_FALSE(TerminateRedirectedProcess(static_cast<TProcessHandle>(::getpid())));
    CloseRedirectedProcess();
}

// Nothing is written to the child's standard input, and it ends right after the start: a
// script that reads its input gets end of input at once and goes on by itself, instead of
// waiting until it is stopped.
TEST_F(EngineRun, StandardInputEndsAtOnceAndTheChildGoesOn)
{
    const TProcessHandle child = Start({"#!out reading", "#!stdin", "#!out after"});
    ASSERT_TRUE(WaitEnded(child)) << "the child still waits for its input";
    EXPECT_EQ(DrainProcessOutput(), "reading\nstdin closed after 0 bytes\nafter\n");
    EXPECT_TRUE(RunnerIsOpen()) << "the end of the child leaves the close to the caller";
}

TEST_F(EngineRun, CloseTerminatesALiveChildAndForgetsIt)
{
    const TProcessHandle child = Start({"#!out ready", "#!hold"});
    ASSERT_EQ(ReadUntil(Contains("\n")), "ready\n");
    CloseRedirectedProcess();
    EXPECT_FALSE(RunnerIsOpen());
    // Reaped by the close: not even a zombie is left.
    EXPECT_EQ(::kill(static_cast<pid_t>(child), 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_EQ(WaitProcess(child, 0), TWaitResult::Failed);
    EXPECT_FALSE(TerminateRedirectedProcess(child));
    CloseRedirectedProcess();
}

// Stop ends the whole process group: a process the engine started goes with it.
TEST_F(EngineRun, StopKillsTheChildsOwnChildren)
{
    const TProcessHandle child = Start({"#!grandchild", "#!hold"});
    const pid_t grandchild = GrandchildIn(ReadUntil(Contains("\n")));
    ASSERT_GT(grandchild, 0);
    KeepForCleanUp(grandchild);
    EXPECT_FALSE(ProcessGone(grandchild));
    ASSERT_TRUE(TerminateRedirectedProcess(child));
    EXPECT_TRUE(WaitEnded(child));
    EXPECT_TRUE(WaitGone(grandchild));
    CloseRedirectedProcess();
}

// A child that ended by itself: its holding the output pipe does not hold up the final
// read, and the close ends what it left running in its group before the reap.
TEST_F(EngineRun, CloseAfterANormalEndEndsTheGroupItLeft)
{
    const TProcessHandle child = Start({"#!grandchild", "#!out done"});
    ASSERT_TRUE(WaitEnded(child));
    const std::string output = DrainProcessOutput();
    const pid_t grandchild = GrandchildIn(output);
    ASSERT_GT(grandchild, 0) << output;
    KeepForCleanUp(grandchild);
    EXPECT_NE(output.find("done\n"), std::string::npos);
    EXPECT_FALSE(ProcessGone(grandchild)) << "alive until the close";
    CloseRedirectedProcess();
    EXPECT_TRUE(WaitGone(grandchild));
}

TEST_F(EngineRun, MissingProgramGivesTheSystemTextAndCloses)
{
    const size_t before = OpenDescriptors();
    for (const char* line : {"quillrun-no-such-program --version", "/nonexistent/java -cp x WebL", ""}) {
        try {
            StartRedirectedProcess(line, SHOW_WINDOW_HIDE);
            ADD_FAILURE() << "no error for [" << line << "]";
        } catch (const EEngineStartError& e) {
            EXPECT_STREQ(e.what(), "Error : \"No such file or directory\" creating re-directed process") << line;
        }
        EXPECT_FALSE(RunnerIsOpen());
    }
    EXPECT_EQ(OpenDescriptors(), before);
    // The runner is usable again.
    const TProcessHandle child = Start({"#!out again"});
    ASSERT_TRUE(WaitEnded(child));
    EXPECT_EQ(DrainProcessOutput(), "again\n");
}

// What a run hands the engine arrives as written: the switches in order, the quoted jar
// folder and temporary copy split back into single arguments, and parameters with shell
// characters as literal text (no shell ever sees them). The engine finds the properties
// file next to its jar.
TEST_F(EngineRun, EngineReceivesCommandLineScriptAndPropertiesExactly)
{
    TConfiguration proxy;
    proxy.weblPath = jarFolder_;
    proxy.httpProxy = true;
    proxy.httpHost = "proxy;host";
    WriteProxyPropertiesFile(proxy, [](const std::string& m) { ADD_FAILURE() << m; });

    const std::string report = folder_ / "report.txt";
    const std::string script = WriteScript({"x", "#!report " + report, "\xE4\xFF"});
    TRunRequest request = Request(script, "$HOME ; `id` * \"two words\" back\\slash 'q' \\\"lit");
    request.configuration.debug = request.configuration.log = request.configuration.perfCount = true;
    request.configuration.logFileName = folder_ / "log.txt";
    const TProcessHandle child = StartRedirectedProcess(BuildCommandLine(request), SHOW_WINDOW_HIDE);
    ASSERT_TRUE(WaitEnded(child));
    EXPECT_EQ(DrainProcessOutput(), "");

    std::ifstream in(report);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    const auto hex = [](const std::string& bytes) {
        std::ostringstream s;
        for (unsigned char c : bytes) s << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
        return s.str();
    };
    const std::vector<std::string> expected = {
        "argc 13", "arg -D", "arg -L", "arg " + request.configuration.logFileName, "arg -C", "arg " + script,
        "arg $HOME", "arg ;", "arg `id`", "arg *", "arg two words", "arg back\\slash", "arg 'q'", "arg \"lit",
        "cwd " + std::filesystem::current_path().string(),
        "script " + hex(ReadFileBytes(script)),
        "properties " + hex(BuildPropertiesText(proxy)),
    };
    EXPECT_EQ(lines, expected);
}

// Many runs leave nothing behind: no descriptor and no child, running or zombie.
TEST_F(EngineRun, ManyCyclesLeakNoDescriptorAndNoChild)
{
    const std::string script = WriteScript({"#!out cycle"});
    const std::string line = BuildCommandLine(Request(script));
    const size_t before = OpenDescriptors();
    for (int cycle = 0; cycle < 500; ++cycle) {
        const TProcessHandle child = StartRedirectedProcess(line, SHOW_WINDOW_HIDE);
        ASSERT_NE(child, INVALID_PROCESS_HANDLE);
        std::string buffer(4096, '\0');
        const std::string early = buffer.substr(0, ReadProcessOutput(buffer));
        if (cycle % 50 == 0) {
            ASSERT_TRUE(WaitEnded(child));
            EXPECT_EQ(early + DrainProcessOutput(), "cycle\n");
        }
        CloseRedirectedProcess();
    }
    EXPECT_EQ(OpenDescriptors(), before);
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// Pipes that cannot be created: no error raised, INVALID_PROCESS_HANDLE returned, and the
// runner closed again, whether the first or the second pipe failed. Run in a forked copy
// of the test program whose descriptor table is made full.
// The program ignores SIGXFSZ for its own saves; a child must start with the default again,
// as it would from a shell.
TEST(Runner, TheChildStartsWithTheDefaultFileSizeSignal)
{
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    const TProcessHandle child = StartRedirectedProcess("sleep 30", SHOW_WINDOW_HIDE);
    std::signal(SIGXFSZ, previous);
    ASSERT_NE(child, INVALID_PROCESS_HANDLE);
    std::ifstream status("/proc/" + std::to_string(child) + "/status");
    std::string line, ignored;
    while (std::getline(status, line))
        if (line.starts_with("SigIgn:")) ignored = line.substr(7);
    CloseRedirectedProcess();
    ASSERT_FALSE(ignored.empty());
    const unsigned long long mask = std::stoull(ignored, nullptr, 16);
    EXPECT_EQ(mask & (1ull << (SIGXFSZ - 1)), 0u) << "SigIgn:" << ignored;
}

TEST(RunnerPipes, FailedPipeCreationReturnsInvalidHandle)
{
    EXPECT_EXIT(
        {
            // The sanitizer's type check of the error object reads files the first time;
            // let it do so while descriptors are still free.
            try {
                throw EQuillrunError("warm-up");
            } catch (const EQuillrunError& e) {
                (void)e.what();
            }
            int highest = 0;
            for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
                highest = std::max(highest, std::stoi(entry.path().filename().string()));
            rlimit limit {};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = static_cast<rlim_t>(highest + 8);
            ::setrlimit(RLIMIT_NOFILE, &limit);
            std::vector<int> fillers;
            for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) fillers.push_back(fd);
            if (fillers.size() < 2) std::_Exit(2);
            bool ok = StartRedirectedProcess("true", SHOW_WINDOW_HIDE) == INVALID_PROCESS_HANDLE && !RunnerIsOpen();
            ::close(fillers.back());
            fillers.pop_back();
            ::close(fillers.back());
            fillers.pop_back();
            ok = ok && StartRedirectedProcess("true", SHOW_WINDOW_HIDE) == INVALID_PROCESS_HANDLE && !RunnerIsOpen();
            // Both descriptors of the first pipe were given back.
            const int probe = ::open("/dev/null", O_RDONLY);
            const int probe2 = ::open("/dev/null", O_RDONLY);
            ok = ok && probe >= 0 && probe2 >= 0;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
