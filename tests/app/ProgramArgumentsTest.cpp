// The command line of the real program, started as a child process: the answers that need
// no window (run without any display, so that a window would fail), and which file the
// window opens (on an Xvfb of the test's own, its title read with xdotool).
#include "support/ChildProgram.h"
#include "support/TempDir.h"
#include "support/XServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// --- Answers without a window ---

enum class TAnswer { Usage, Version };

struct TAnswerCase {
    const char* name;
    std::vector<std::string> args;
    TAnswer answer;
};

class ProgramAnswers : public ::testing::TestWithParam<TAnswerCase> {
protected:
    TTempDir home;
    TTempDir work; // the current folder: no file argument may appear in it

    // The program without a display: a window, or anything else that needs one, fails.
    TChildResult Run(const std::vector<std::string>& args)
    {
        TChild child {{QUILLRUN_PROGRAM}, work.Path(), PrivateHome(home)};
        child.args.insert(child.args.end(), args.begin(), args.end());
        child.env.insert(child.env.end(), {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", "xcb"}});
        return RunToEnd(child);
    }
};

TEST_P(ProgramAnswers, PrintWithoutAWindowAndExit)
{
    const TAnswerCase& c = GetParam();
    const TChildResult help = Run({"--help"});
    ASSERT_EQ(help.exitCode, 0) << help.err;
    const std::string& usage = help.out;
    ASSERT_EQ(usage.rfind("Usage: quillrun [options] [file]\n", 0), 0u) << usage;
    EXPECT_NE(usage.find("-v, --version"), std::string::npos) << usage;
    EXPECT_NE(usage.find("Give -- before a file named"), std::string::npos) << usage;

    const TChildResult r = Run(c.args);
    switch (c.answer) {
    case TAnswer::Usage:
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, usage);
        EXPECT_EQ(r.err, "");
        break;
    case TAnswer::Version:
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "Quillrun " QUILLRUN_TEST_VERSION "\n");
        EXPECT_EQ(r.err, "");
        break;
    }
    EXPECT_EQ(FilesIn(work.Path()), std::vector<std::string>()) << "a file argument was opened";
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramAnswers, ::testing::Values(
    TAnswerCase {"Help", {"--help"}, TAnswer::Usage},
    TAnswerCase {"ShortHelpBeforeAFile", {"-h", "a.webl"}, TAnswer::Usage},
    TAnswerCase {"Version", {"--version"}, TAnswer::Version},
    TAnswerCase {"ShortVersionAfterAFile", {"a.webl", "-v"}, TAnswer::Version},
    // A word with a dash that is no option is a file argument; the options still count.
    TAnswerCase {"HelpAfterADashName", {"-x", "-h"}, TAnswer::Usage},
    TAnswerCase {"HelpWinsOverVersion", {"-v", "--help"}, TAnswer::Usage}),
    [](const testing::TestParamInfo<TAnswerCase>& info) { return std::string(info.param.name); });

// --- The file the window opens ---

struct TOpenCase {
    const char* name;
    std::vector<std::string> args;
    std::string opened;                  // the name the window's title shows
    std::vector<std::string> created;    // files that appear in the current folder
};

class ProgramOpens : public ::testing::TestWithParam<TOpenCase> {
protected:
    static void SetUpTestSuite()
    {
        if (!OnPath("Xvfb") || !OnPath("xdotool")) {
            skipReason = "needs Xvfb and xdotool";
            return;
        }
        server = std::make_unique<TXServer>();
        startError = server->Start();
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        if (!skipReason.empty()) GTEST_SKIP() << skipReason;
        ASSERT_EQ(startError, "");
    }

    // The titles of the program's main windows on the test's display.
    static std::vector<std::string> MainWindowTitles()
    {
        std::vector<std::string> titles;
        for (const std::string& id : XWindowIds(server->display, "^WebL Editor - "))
            titles.push_back(XWindowName(server->display, id));
        return titles;
    }

    static inline std::unique_ptr<TXServer> server;
    static inline std::string skipReason;
    static inline std::string startError;
    TTempDir home;
    TTempDir work;
};

TEST_P(ProgramOpens, TheFirstFileArgument)
{
    const TOpenCase& c = GetParam();
    WriteBytes(work.File("first.webl"), "first\r\n");
    WriteBytes(work.File("second.webl"), "second\r\n");
    WriteBytes(work.File("my script.webl"), "blanks\r\n");
    WriteBytes(work.File("-odd.webl"), "dash\r\n");
    TChild child {{QUILLRUN_PROGRAM}, work.Path(), PrivateHome(home)};
    child.args.insert(child.args.end(), c.args.begin(), c.args.end());
    child.env.insert(child.env.end(), {{"DISPLAY", server->display}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", "xcb"}});
    const int errFd = ::open(home.File("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = Spawn(child, -1, errFd);
    ::close(errFd);
    ASSERT_GT(pid, 0);

    // The window starts unnamed and shows the file's name once it has opened it.
    std::vector<std::string> titles;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        titles = MainWindowTitles();
        // A title read while the window changes it may come back empty: read again.
        if (titles.size() == 1 && !titles[0].empty() && titles[0] != "WebL Editor - (unnamed)") break;
        ended = ::waitpid(pid, nullptr, WNOHANG) == pid;
        if (ended || std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!ended) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    EXPECT_FALSE(ended) << "the program ended by itself; it printed:\n" << ReadBytes(home.File("stderr.txt"));

    EXPECT_EQ(titles, std::vector<std::string> {"WebL Editor - " + c.opened});
    std::vector<std::string> expected = {"-odd.webl", "first.webl", "my script.webl", "second.webl"};
    expected.insert(expected.end(), c.created.begin(), c.created.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(work.Path()), expected);
    EXPECT_EQ(ReadBytes(work.File("first.webl")), "first\r\n");
    EXPECT_EQ(ReadBytes(work.File("second.webl")), "second\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramOpens, ::testing::Values(
    TOpenCase {"OneFile", {"second.webl"}, "second.webl", {}},
    TOpenCase {"FirstOfTwoFiles", {"first.webl", "second.webl"}, "first.webl", {}},
    TOpenCase {"OneFileWithBlanks", {"my script.webl"}, "my script.webl", {}},
    TOpenCase {"DashNameAfterDoubleDash", {"--", "-odd.webl"}, "-odd.webl", {}},
    TOpenCase {"DoubleDashAfterAFile", {"first.webl", "--", "-x"}, "first.webl", {}},
    // A missing file is created empty; the second name is not touched.
    TOpenCase {"MissingFirstOfTwo", {"new.webl", "other.webl"}, "new.webl", {"new.webl"}},
    // Only --help, -h, --version, -v and -- are options: any other word is a file argument,
    // so a dash word after the file is ignored and a dash name opens as it is.
    TOpenCase {"DashWordAfterAFile", {"first.webl", "-x"}, "first.webl", {}},
    TOpenCase {"DashNameWithoutDoubleDash", {"-odd.webl"}, "-odd.webl", {}},
    TOpenCase {"UnknownLongWordIsAFile", {"--frobnicate", "first.webl"}, "--frobnicate", {"--frobnicate"}},
    TOpenCase {"QtOptionsAreFiles", {"-style", "fusion"}, "-style", {"-style"}},
    TOpenCase {"OptionNameAfterDoubleDash", {"--", "-h"}, "-h", {"-h"}}),
    [](const testing::TestParamInfo<TOpenCase>& info) { return std::string(info.param.name); });

} // namespace
