// The Win32 runner with real children: win_child.exe, a console program built beside the
// test program, writes, waits and exits as its arguments say.
#include "exec/Runner.h"
#include "exec/RunnerMessages.h"
#include "util/Errors.h"

#include "util/TestFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Upper limit for the polling helpers below. They return as soon as their condition holds, so the
// full time is spent just when a test is about to fail.
constexpr auto kPatience = 30s;

// Cuts the test program's own path after the last backslash and keeps that backslash, so a file
// name can be appended directly: C:\t\tests.exe gives C:\t\. With no backslash, npos + 1 wraps to
// 0 and the result is empty.
std::string TestProgramFolder()
{
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string file(path, n);
    return file.substr(0, file.find_last_of('\\') + 1);
}

std::string ChildPath() { return TestProgramFolder() + "win_child.exe"; }

// The path is quoted so that blanks in it do not split it. The steps follow unquoted, so blanks
// there separate the child's arguments.
std::string ChildCommand(const std::string& steps) { return "\"" + ChildPath() + "\" " + steps; }

// Must use the same formula as the child's bytes:N step, because the tests compare the two byte
// for byte. Byte 26 is 'A' again.
std::string Pattern(size_t n)
{
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>('A' + i % 26);
    return bytes;
}

// Collects output with buffers of bufferSize until done says so or the time is up.
std::string ReadUntil(const std::function<bool(const std::string&)>& done, TProcessHandle child,
                      size_t bufferSize = 4096)
{
    std::string collected;
    std::string buffer(bufferSize, '\0');
    const auto deadline = Clock::now() + kPatience;
    // The condition is tested before the clock, so output completed by the last read still counts.
    // When time runs out, whatever has arrived is returned and the caller's comparison reports the
    // failure.
    while (!done(collected) && Clock::now() < deadline) {
        const size_t n = ReadProcessOutput(buffer);
        EXPECT_LE(n, buffer.size());
        // Append n bytes, not the whole buffer: its tail still holds bytes of earlier reads.
        collected.append(buffer.data(), n);
        if (n == 0) (void)WaitProcess(child, 10); // give the child time to write
    }
    return collected;
}

// The text is captured by value, so the returned predicate stays usable after the argument is
// gone.
std::function<bool(const std::string&)> Contains(std::string text)
{
    return [text](const std::string& s) { return s.find(text) != std::string::npos; };
}

// Waits in slices of 200 ms. A failed wait gives false at once, as does running out of time.
// Nothing is read here, so the child's output must fit in the pipe; a child blocked on a full pipe
// would never end.
bool WaitEnded(TProcessHandle child)
{
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        const TWaitResult r = WaitProcess(child, 200);
        if (r != TWaitResult::Alive) return r == TWaitResult::Ended;
    }
    return false;
}

// A handle of the test's own on the child, still valid after the runner has closed its own.
class ProcessWatch {
public:
    explicit ProcessWatch(TProcessHandle child)
    {
        const HANDLE self = GetCurrentProcess();
        // A second handle keeps the process object, and with it the exit code, available after the
        // runner closes its handle. The watch must therefore be made while the runner's handle is
        // still open.
        if (!DuplicateHandle(self, reinterpret_cast<HANDLE>(child), self, &FHandle, 0, FALSE, DUPLICATE_SAME_ACCESS))
            FHandle = nullptr;
    }
    ~ProcessWatch() { if (FHandle) CloseHandle(FHandle); }
    // A copy would close the same handle twice.
    ProcessWatch(const ProcessWatch&) = delete;
    ProcessWatch& operator=(const ProcessWatch&) = delete;

    bool Valid() const { return FHandle != nullptr; }
    bool Ended(DWORD timeoutMs = 30000) const { return WaitForSingleObject(FHandle, timeoutMs) == WAIT_OBJECT_0; }
    DWORD ExitCode() const
    {
        // A value that no test expects, so that a failed query cannot pass for exit code 0. A
        // process that is still running reports STILL_ACTIVE (259), so wait for the end first.
        DWORD code = 12345;
        GetExitCodeProcess(FHandle, &code);
        return code;
    }

private:
    HANDLE FHandle = nullptr;
};

// Inserts are ignored because no arguments are passed for placeholders such as %1. On failure n is
// 0 and the result is empty, which the caller checks.
std::string SystemMessage(DWORD code)
{
    char text[512] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                   sizeof text, nullptr);
    return std::string(text, n);
}

// The runner is reached through free functions and holds one child at a time, so its state is
// shared by all tests in the process. TearDown also runs after a failed ASSERT and ends a child
// left in hold, so one failure does not block the next start.
class RunnerWin32 : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(RunnerIsOpen()) << "a previous test left the runner open"; }
    void TearDown() override { CloseRedirectedProcess(); }

    TProcessHandle Start(const std::string& steps)
    {
        const TProcessHandle child = StartRedirectedProcess(ChildCommand(steps), SHOW_WINDOW_HIDE);
        EXPECT_NE(child, INVALID_PROCESS_HANDLE);
        EXPECT_TRUE(RunnerIsOpen());
        return child;
    }
};

TEST_F(RunnerWin32, StandardErrorArrivesInterleavedWithStandardOutput)
{
    const TProcessHandle child = Start("out:one err:two out:three err:four");
    // Waiting before reading works because the 19 bytes fit in the pipe. One pipe carries both
    // streams, which is what keeps the order of the writes.
    ASSERT_TRUE(WaitEnded(child));
    EXPECT_EQ(DrainProcessOutput(), "one\ntwo\nthree\nfour\n");
}

TEST_F(RunnerWin32, ChildGetsPipesAndTheShowWindowCode)
{
    // The startup record: STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW (0x101), the given
    // show-window code, and one pipe for standard output and error alike.
    for (const std::uint16_t show : {std::uint16_t {SW_HIDE}, std::uint16_t {SW_SHOWMINNOACTIVE}}) {
        SCOPED_TRACE(show);
        const TProcessHandle child = StartRedirectedProcess(ChildCommand("startup"), show);
        ASSERT_NE(child, INVALID_PROCESS_HANDLE);
        ASSERT_TRUE(WaitEnded(child));
        // 257 is 0x101 in decimal, as the child prints the flags with %lu. same=yes means that
        // both standard handles have the same value.
        EXPECT_EQ(DrainProcessOutput(), "flags=257 show=" + std::to_string(show)
                                            + " stdin=pipe stdout=pipe stderr=pipe same=yes\n");
        // Needed inside the loop: with the first child's runner still open, the second pass would
        // be refused.
        CloseRedirectedProcess();
    }
}

TEST_F(RunnerWin32, CommandLineReachesTheChildUnchanged)
{
    // The first token names the program, here a quoted path with blanks.
    TestFolder folder;
    const std::string copy = folder / "child with blanks.exe";
    ASSERT_TRUE(CopyFileA(ChildPath().c_str(), copy.c_str(), FALSE));
    // The child first echoes its whole command line, then runs the quoted step. The quotes keep
    // "out:two words" one argument, so the blank reaches the output.
    const std::string commandLine = "\"" + copy + "\" cmdline \"out:two words\"";
    const TProcessHandle child = StartRedirectedProcess(commandLine, SHOW_WINDOW_HIDE);
    ASSERT_NE(child, INVALID_PROCESS_HANDLE);
    ASSERT_TRUE(WaitEnded(child));
    EXPECT_EQ(DrainProcessOutput(), commandLine + "\ntwo words\n");
    // TearDown would come too late for this, since folder is destroyed when the test body returns.
    CloseRedirectedProcess(); // the copy can only be deleted once the child's handles are gone
}

TEST_F(RunnerWin32, SecondStartIsRefusedAndTheFirstChildStaysReadable)
{
    // hold keeps the first child alive during the second start; "late" is never written.
    const TProcessHandle child = Start("out:first hold out:late");
    try {
        StartRedirectedProcess(ChildCommand("out:second"), SHOW_WINDOW_HIDE);
        FAIL() << "a second start must be refused";
    } catch (const EQuillrunError& e) {
        EXPECT_STREQ(e.what(), "Pipe unavailable/in use");
    }
    EXPECT_TRUE(RunnerIsOpen());
    // A timeout of 0 just polls: the refused start must not have ended the first child.
    EXPECT_EQ(WaitProcess(child, 0), TWaitResult::Alive);
    EXPECT_EQ(ReadUntil(Contains("first\n"), child), "first\n");
}

TEST_F(RunnerWin32, ChildReadingStandardInputGetsEndOfInputAtOnce)
{
    // The program closes its ends of the input pipe right after the start: no byte arrives,
    // and the child reads end of input and goes on by itself.
    const TProcessHandle child = Start("out:waiting stdin exit:5");
    ProcessWatch watch(child);
    ASSERT_TRUE(watch.Valid());
    ASSERT_TRUE(WaitEnded(child)) << "the child still waits for its input";
    EXPECT_EQ(DrainProcessOutput(), "waiting\nstdin ended\n");
    // Code 5 shows that the child reached its last step by itself; termination by the runner would
    // have given 0.
    EXPECT_EQ(watch.ExitCode(), 5u);
    CloseRedirectedProcess();
    EXPECT_FALSE(RunnerIsOpen());
}

TEST_F(RunnerWin32, CloseTerminatesALiveChildWithCodeZero)
{
    const TProcessHandle child = Start("out:waiting hold exit:5");
    ProcessWatch watch(child);
    ASSERT_TRUE(watch.Valid());
    EXPECT_EQ(ReadUntil(Contains("waiting\n"), child), "waiting\n");
    // The child stays in hold for the whole 300 ms, so the close below meets a live process.
    EXPECT_EQ(WaitProcess(child, 300), TWaitResult::Alive);
    std::string buffer(64, '\0');
    EXPECT_EQ(ReadProcessOutput(buffer), 0u) << "nothing waits, and the read returns at once";

    CloseRedirectedProcess();
    EXPECT_FALSE(RunnerIsOpen());
    ASSERT_TRUE(watch.Ended());
    // The exit:5 step after hold is never reached, so 0 can come from the termination alone.
    EXPECT_EQ(watch.ExitCode(), 0u);
}

TEST_F(RunnerWin32, CloseOfAnEndedChildOnlyReleasesItsHandles)
{
    const TProcessHandle child = Start("out:bye exit:3");
    ProcessWatch watch(child);
    ASSERT_TRUE(watch.Valid());
    ASSERT_TRUE(WaitEnded(child));
    CloseRedirectedProcess();
    // Still 3, not 0: closing must not terminate a child that has already ended.
    EXPECT_EQ(watch.ExitCode(), 3u);

    // The released handle is never used again; a second close does nothing.
    EXPECT_EQ(WaitProcess(child, 0), TWaitResult::Failed);
    EXPECT_FALSE(TerminateRedirectedProcess(child));
    CloseRedirectedProcess();
    EXPECT_FALSE(RunnerIsOpen());
}

TEST_F(RunnerWin32, StopTerminatesTheChildAndTheRunnerStaysOpenForTheFinalRead)
{
    const TProcessHandle child = Start("out:running hold exit:5");
    ProcessWatch watch(child);
    EXPECT_EQ(ReadUntil(Contains("running\n"), child), "running\n");
    ASSERT_TRUE(TerminateRedirectedProcess(child));
    ASSERT_TRUE(WaitEnded(child));
    EXPECT_TRUE(RunnerIsOpen());
    // "running" was taken by ReadUntil above and the child wrote nothing more, so the final read
    // finds an empty pipe.
    EXPECT_EQ(DrainProcessOutput(), "");
    EXPECT_EQ(watch.ExitCode(), 0u);
    EXPECT_FALSE(TerminateRedirectedProcess(INVALID_PROCESS_HANDLE));
    EXPECT_EQ(WaitProcess(INVALID_PROCESS_HANDLE, 0), TWaitResult::Failed);
}

TEST_F(RunnerWin32, MissingProgramGivesTheSystemTextAndClosesTheRunner)
{
    try {
        StartRedirectedProcess("quillrun-no-such-program-4711.exe arg", SHOW_WINDOW_HIDE);
        FAIL() << "the start must fail";
    } catch (const EQuillrunError& e) {
        // The expected text is asked of the system rather than written out, so the test holds in
        // whatever language Windows uses.
        const std::string text = TrimSystemText(SystemMessage(ERROR_FILE_NOT_FOUND));
        ASSERT_FALSE(text.empty()) << "the system has a text for the file-not-found error";
        EXPECT_NE(text.back(), '.');
        EXPECT_EQ(std::string(e.what()), "Error : \"" + text + "\" creating re-directed process");
    }
    EXPECT_FALSE(RunnerIsOpen());

    // Closed again: the next start works.
    const TProcessHandle child = Start("out:after");
    ASSERT_TRUE(WaitEnded(child));
    EXPECT_EQ(DrainProcessOutput(), "after\n");
}

TEST_F(RunnerWin32, ReadFillsTheBufferAndLeavesTheRestForLaterCalls)
{
    const TProcessHandle child = Start("bytes:300");
    ASSERT_TRUE(WaitEnded(child)); // all 300 bytes wait in the pipe now

    std::string empty;
    // The 300 bytes are already waiting, so the 0 comes from the buffer's size and not from an
    // empty pipe.
    EXPECT_EQ(ReadProcessOutput(empty), 0u) << "an empty buffer reads nothing";

    std::string buffer(128, '#');
    std::string collected;
    // 128 + 128 + 44 = 300: two full buffers, then the remainder.
    for (const size_t expected : {128u, 128u, 44u}) {
        const size_t n = ReadProcessOutput(buffer);
        ASSERT_EQ(n, expected);
        collected.append(buffer, 0, n);
    }
    EXPECT_EQ(collected, Pattern(300));
    // The third read replaced positions 0 to 43 with pattern bytes 256 to 299. Positions 44 to 127
    // still hold the second read, which is pattern bytes 172 to 255, hence the offset 128 + 44.
    EXPECT_EQ(buffer.substr(44), Pattern(256).substr(128 + 44)) << "bytes after those read keep their content";
    EXPECT_EQ(buffer.size(), 128u);
    EXPECT_EQ(ReadProcessOutput(buffer), 0u);
}

TEST_F(RunnerWin32, OutputLargerThanThePipeArrivesWholeInOrder)
{
    // 200 000 bytes through a pipe of 4096: the child can only go on as the reads empty it.
    const size_t total = 200000;
    // An out: step with no text writes a lone line feed. It marks the end of the pattern and is
    // the extra byte in total + 1 below.
    const TProcessHandle child = Start("bytes:200000 out:");
    const std::string collected =
        ReadUntil([total](const std::string& s) { return s.size() >= total + 1; }, child);
    // Waiting before the read would hang here: the child cannot end until the pipe has been
    // emptied.
    ASSERT_TRUE(WaitEnded(child));
    // The drain adds anything beyond the expected size, so surplus bytes would fail the comparison
    // too.
    EXPECT_EQ(collected + DrainProcessOutput(), Pattern(total) + "\n");
}

TEST_F(RunnerWin32, DrainAfterTheEndCollectsEverythingWaiting)
{
    // 3000 pattern bytes and 5 for the tail stay below the pipe's 4096, so the child can end
    // before anything is read.
    const TProcessHandle child = Start("bytes:3000 err:tail");
    ASSERT_TRUE(WaitEnded(child));
    EXPECT_EQ(DrainProcessOutput(), Pattern(3000) + "tail\n");
    EXPECT_EQ(DrainProcessOutput(), "");
}

TEST(RunnerWin32Closed, ReadsNothingAndCloseDoesNothing)
{
    ASSERT_FALSE(RunnerIsOpen());
    std::string buffer(16, 'x');
    EXPECT_EQ(ReadProcessOutput(buffer), 0u);
    // With nothing read, the caller's buffer keeps both its size and its content.
    EXPECT_EQ(buffer, std::string(16, 'x'));
    EXPECT_EQ(DrainProcessOutput(), "");
    CloseRedirectedProcess();
    EXPECT_FALSE(RunnerIsOpen());
    EXPECT_EQ(RunnerOutputFd(), -1);
    EXPECT_EQ(RunnerProcessEndFd(), -1);
}

} // namespace
