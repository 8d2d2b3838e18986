// The real program ended from outside while it holds typed, unsaved text and runs a script
// of the stand-in engine: by SIGTERM, SIGHUP and SIGINT sent to it, and by the loss of its X
// server. Each end must keep the typed text in a recovery copy, save the settings, end the
// run's whole process group and delete the run's temporary copy of the script.
#include "support/ChildProgram.h"
#include "support/TempDir.h"
#include "support/XServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct TEndCase {
    const char* name;
    int signal; // 0: the X server goes away instead
};

// The process ids whose parent, or whose process group, is the given id (from /proc).
std::vector<pid_t> Processes(pid_t parent, pid_t group)
{
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "pid (comm) state ppid pgrp ...": the name may hold blanks, so read after its ')'.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        long ppid = 0, pgrp = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld %ld", &state, &ppid, &pgrp) != 3) continue;
        if (state == 'Z') continue; // ended, not yet collected
        if ((parent > 0 && ppid == parent) || (group > 0 && pgrp == group)) found.push_back(std::stoi(name));
    }
    return found;
}

std::vector<std::string> TempCopies(const std::string& folder)
{
    std::vector<std::string> copies;
    for (const std::string& name : FilesIn(folder))
        if (name.rfind("~wl", 0) == 0) copies.push_back(name);
    return copies;
}

// Waits up to a minute for a condition, looking every 100 ms.
template <typename F>
bool WaitFor(F condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

class ProgramEnd : public ::testing::TestWithParam<TEndCase> {
protected:
    void SetUp() override
    {
        if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
        ASSERT_EQ(server.Start(), "");
    }

    void TearDown() override
    {
        for (const pid_t p : leftover) ::kill(p, SIGKILL);
        if (program > 0) {
            ::kill(program, SIGKILL);
            ::waitpid(program, nullptr, 0);
        }
    }

    bool X(const std::vector<std::string>& args)
    {
        return RunToEnd({args, "", {{"DISPLAY", server.display}}}).exitCode == 0;
    }

    TXServer server;
    TTempDir home;
    TTempDir work;
    pid_t program = -1;
    std::vector<pid_t> leftover; // killed at the end if a test left them running
};

TEST_P(ProgramEnd, KeepsTheTypedTextAndTheSettingsAndLeavesNoRunBehind)
{
    const TEndCase& c = GetParam();
    // The engine and the settings that run it; the run's temporary copies go to a folder of
    // the test's own.
    const std::string engine = work.File("engine");
    fs::create_directories(engine);
    fs::copy_file(QUILLRUN_ENGINE_JAR, engine + "/WebL.jar");
    const std::string tmp = work.File("tmp");
    fs::create_directories(tmp);
    const std::string ini = home.File("config/Quillrun/Quillrun.ini");
    fs::create_directories(fs::path(ini).parent_path());
    WriteBytes(ini, "[TfmQuillrunMain]\nedWeblPath_Text=" + engine + "/\nedJRE_Text=" QUILLRUN_JAVA " -cp\n");
    // The script's first line is free for typing; the run reports its start, leaves a
    // grandchild in its group and waits.
    const std::string started = work.File("started.txt");
    const std::string text = "\r\n#!report " + started + "\r\n#!grandchild\r\n#!sleep 600000\r\n";
    WriteBytes(work.File("script.webl"), text);

    TChild child {{QUILLRUN_PROGRAM, "script.webl"}, work.Path(), PrivateHome(home)};
    child.env.insert(child.env.end(), {{"DISPLAY", server.display},
                                       {"WAYLAND_DISPLAY", ""},
                                       {"QT_QPA_PLATFORM", "xcb"},
                                       {"TMPDIR", tmp}});
    const int errFd = ::open(home.File("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    program = Spawn(child, -1, errFd);
    ::close(errFd);
    ASSERT_GT(program, 0);

    std::string window;
    ASSERT_TRUE(WaitFor([&] {
        for (const std::string& id : XWindowIds(server.display, "^WebL Editor - "))
            if (XWindowName(server.display, id) == "WebL Editor - script.webl") window = id;
        return !window.empty();
    })) << ReadBytes(home.File("stderr.txt"));
    // Typed into the code editor (a click gives it the focus: there is no window manager).
    ASSERT_TRUE(X({"xdotool", "windowfocus", "--sync", window}));
    ASSERT_TRUE(X({"xdotool", "mousemove", "--window", window, "300", "300", "click", "1"}));
    ASSERT_TRUE(X({"xdotool", "key", "--delay", "20", "ctrl+Home"}));
    ASSERT_TRUE(X({"xdotool", "type", "--delay", "20", "typed"}));
    ASSERT_TRUE(X({"xdotool", "key", "--delay", "20", "F9"}));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(started); })) << ReadBytes(home.File("stderr.txt"));

    // The run: the engine (a child of the program leading its own group) and its grandchild.
    std::vector<pid_t> children = Processes(program, 0);
    ASSERT_EQ(children.size(), 1u);
    const pid_t group = children[0];
    ASSERT_TRUE(WaitFor([&] { return Processes(0, group).size() >= 2; }));
    leftover = Processes(0, group);
    ASSERT_EQ(TempCopies(tmp).size(), 1u);
    const std::string folder = home.File("state/Quillrun/recovery");

    // A copy the edit got after its delay is older than this; the end writes a fresh one.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const std::time_t endAsked = std::time(nullptr);
    if (c.signal != 0) ASSERT_EQ(::kill(program, c.signal), 0);
    else server.Stop();
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    program = -1;
    if (c.signal != 0) {
        EXPECT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
    } else {
        EXPECT_TRUE(WIFEXITED(status)) << status;
    }

    // No process of the run is left, and no temporary copy.
    EXPECT_TRUE(WaitFor([&] { return Processes(0, group).empty(); }));
    EXPECT_EQ(TempCopies(tmp), std::vector<std::string>());
    // The typed text in a recovery copy of the script's absolute name.
    std::vector<std::string> copies;
    for (const std::string& name : FilesIn(folder))
        if (fs::path(name).extension() == ".recovery") copies.push_back(ReadBytes(folder + "/" + name));
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(copies[0].find("\n" + work.File("script.webl") + "\n"), std::string::npos) << copies[0];
    EXPECT_NE(copies[0].find("typed\r\n#!report"), std::string::npos) << copies[0];
    const size_t time = copies[0].find("\ntime ");
    ASSERT_NE(time, std::string::npos);
    EXPECT_GE(std::stoll(copies[0].substr(time + 6)), endAsked) << copies[0];
    EXPECT_EQ(ReadBytes(work.File("script.webl")), text);
    // The settings were saved, the configured values with them.
    const std::string settings = ReadBytes(ini);
    EXPECT_NE(settings.find("NormPos="), std::string::npos) << settings;
    EXPECT_NE(settings.find("edWeblPath_Text=" + engine + "/\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("cbSaveOnRun_Checked=False"), std::string::npos) << settings;
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramEnd, ::testing::Values(
    TEndCase {"Terminate", SIGTERM},
    TEndCase {"HangUp", SIGHUP},
    TEndCase {"Interrupt", SIGINT},
    TEndCase {"XServerGone", 0}),
    [](const testing::TestParamInfo<TEndCase>& info) { return std::string(info.param.name); });

} // namespace
