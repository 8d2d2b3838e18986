// The settings of real instances of the program, each started as a child process on an
// Xvfb of the test's own and closed as a window manager closes a window: two windows on one
// settings folder, the settings file edited by hand while they run, and a close asked for
// during a run followed by a kill while the window waits for the run.
#include "support/ChildProgram.h"
#include "support/TempDir.h"
#include "support/XCloseRequest.h"
#include "support/XServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Checks a condition every 100 ms for at most a minute (a slow machine under load).
bool WaitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// The value of name=... in a section of an INI text (after a byte-order mark, if any);
// "<missing>" when there is none.
std::string IniValue(const std::string& text, const std::string& section, const std::string& name)
{
    std::istringstream lines(text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text);
    std::string line, current;
    std::string value = "<missing>";
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') current = line.substr(1, line.size() - 2);
        else if (current == section && line.rfind(name + "=", 0) == 0) value = line.substr(name.size() + 1);
    }
    return value;
}

// The children of a process whose command line holds the text, read from /proc.
std::vector<pid_t> ChildrenOf(pid_t parent, const std::string& commandText)
{
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid != parent) continue;
        std::ifstream cmdline(entry.path() / "cmdline");
        const std::string command((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
        if (command.find(commandText) != std::string::npos) children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

class SettingsInstances : public ::testing::Test {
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

    void TearDown() override
    {
        for (const pid_t pid : started) {
            if (::waitpid(pid, nullptr, WNOHANG) == 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    }

    std::string SettingsPath() const { return home.File("config/Quillrun/Quillrun.ini"); }

    void WriteSettings(const std::string& text)
    {
        std::filesystem::create_directories(home.File("config/Quillrun"));
        WriteBytes(SettingsPath(), text);
    }

    // Starts the real program with the arguments; its errors go to a file of the test.
    pid_t StartProgram(const std::vector<std::string>& args)
    {
        TChild child {{QUILLRUN_PROGRAM}, work.Path(), PrivateHome(home)};
        child.args.insert(child.args.end(), args.begin(), args.end());
        child.env.insert(child.env.end(), {{"DISPLAY", server->display}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", "xcb"}});
        const std::string errors = home.File("stderr-" + std::to_string(started.size()) + ".txt");
        const int errFd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const pid_t pid = Spawn(child, -1, errFd);
        ::close(errFd);
        if (pid > 0) started.push_back(pid);
        return pid;
    }

    static std::string Xdotool(const std::vector<std::string>& args)
    {
        TChild tool {{"xdotool"}, "", {{"DISPLAY", server->display}}};
        tool.args.insert(tool.args.end(), args.begin(), args.end());
        return RunToEnd(tool).out;
    }

    // The shown main window of the process once its title is the given one; 0 when it does
    // not come.
    static unsigned long MainWindow(pid_t pid, const std::string& title)
    {
        unsigned long found = 0;
        WaitFor([&] {
            std::istringstream ids(Xdotool({"search", "--all", "--onlyvisible", "--pid", std::to_string(pid), "--name", "^WebL Editor - "}));
            for (std::string id; std::getline(ids, id);) {
                std::string name = Xdotool({"getwindowname", id});
                if (!name.empty() && name.back() == '\n') name.pop_back();
                if (name == title) found = std::stoul(id);
            }
            return found != 0;
        });
        return found;
    }

    // Closes the window as a window manager does and waits for the program's end; its
    // exit status, or -1 when it did not end normally.
    static int CloseAndWait(pid_t pid, unsigned long window)
    {
        if (!AskWindowToClose(server->display, window)) return -1;
        int status = -1;
        if (!WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; })) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static inline std::unique_ptr<TXServer> server;
    static inline std::string skipReason;
    static inline std::string startError;
    TTempDir home;
    TTempDir work;
    std::vector<pid_t> started;
};

// Two instances on one settings folder, the file edited by hand while both run: closing
// one and then the other keeps the edit, the comments, the unknown lines and the byte-order
// mark, and each instance's recent file; nothing of the file is reverted.
TEST_F(SettingsInstances, TwoInstancesAndAHandEditKeepEachOthersChanges)
{
    const std::string bom = "\xEF\xBB\xBF";
    WriteSettings(bom + "[TfmQuillrunMain]\n; the Java command of this machine\nedJRE_Text=stored -cp\n"
                  "edHTTPHost_Text=before\nnot a setting at all\n\n"
                  "[General]\nKeyWords=print\\r\\nwhile\\r\\n\n\n"
                  "[TfmQuillrunMain.MRUManager1]\nItem_0=/old/script.webl\n");
    const std::string a = work.File("a.webl");
    const std::string b = work.File("b.webl");
    WriteBytes(a, "a\r\n");
    WriteBytes(b, "b\r\n");

    const pid_t first = StartProgram({a});
    ASSERT_GT(first, 0);
    const unsigned long firstWindow = MainWindow(first, "WebL Editor - " + a);
    ASSERT_NE(firstWindow, 0u) << ReadBytes(home.File("stderr-0.txt"));
    const pid_t second = StartProgram({b});
    ASSERT_GT(second, 0);
    const unsigned long secondWindow = MainWindow(second, "WebL Editor - " + b);
    ASSERT_NE(secondWindow, 0u) << ReadBytes(home.File("stderr-1.txt"));

    // A person edits the file while both windows are open.
    std::string text = ReadBytes(SettingsPath());
    const std::string old = "edHTTPHost_Text=before\n";
    ASSERT_NE(text.find(old), std::string::npos) << text;
    text.replace(text.find(old), old.size(), "edHTTPHost_Text=edited by hand\n; added while running\n");
    WriteBytes(SettingsPath(), text);

    EXPECT_EQ(CloseAndWait(first, firstWindow), 0);
    EXPECT_EQ(CloseAndWait(second, secondWindow), 0);

    const std::string after = ReadBytes(SettingsPath());
    EXPECT_EQ(after.rfind(bom + "[TfmQuillrunMain]\n; the Java command of this machine\n", 0), 0u) << after;
    for (const char* line : {"\nnot a setting at all\n", "\n; added while running\n"})
        EXPECT_NE(after.find(line), std::string::npos) << line << " is gone:\n" << after;
    EXPECT_EQ(IniValue(after, "TfmQuillrunMain", "edJRE_Text"), "stored -cp");
    EXPECT_EQ(IniValue(after, "TfmQuillrunMain", "edHTTPHost_Text"), "edited by hand");
    EXPECT_EQ(IniValue(after, "General", "KeyWords"), "print\\r\\nwhile\\r\\n");
    EXPECT_EQ(IniValue(after, "TfmQuillrunMain.MRUManager1", "Item_0"), b);
    EXPECT_EQ(IniValue(after, "TfmQuillrunMain.MRUManager1", "Item_1"), a);
    EXPECT_EQ(IniValue(after, "TfmQuillrunMain.MRUManager1", "Item_2"), "/old/script.webl");
    // The values the file lacked are filled in once.
    EXPECT_EQ(IniValue(after, "TfmQuillrunMain", "cbDebug_Checked"), "False");
    EXPECT_EQ(IniValue(after, "TfmQuillrunMain", "Visible"), "0");
}

// A logout ends both instances with SIGTERM at the same moment: each saves its settings at
// the signal, and neither save undoes the other's (each instance's recent file stays).
TEST_F(SettingsInstances, TwoInstancesEndedTogetherBySigtermKeepBothSaves)
{
    WriteSettings("[TfmQuillrunMain]\nFlags=0\n");
    const std::string a = work.File("a.webl");
    const std::string b = work.File("b.webl");
    WriteBytes(a, "a\r\n");
    WriteBytes(b, "b\r\n");
    const pid_t first = StartProgram({a});
    const pid_t second = StartProgram({b});
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    ASSERT_NE(MainWindow(first, "WebL Editor - " + a), 0u) << ReadBytes(home.File("stderr-0.txt"));
    ASSERT_NE(MainWindow(second, "WebL Editor - " + b), 0u) << ReadBytes(home.File("stderr-1.txt"));

    ASSERT_EQ(::kill(first, SIGTERM), 0);
    ASSERT_EQ(::kill(second, SIGTERM), 0);
    for (const pid_t pid : {first, second}) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    }
    const std::string after = ReadBytes(SettingsPath());
    std::vector<std::string> recent = {IniValue(after, "TfmQuillrunMain.MRUManager1", "Item_0"),
                                       IniValue(after, "TfmQuillrunMain.MRUManager1", "Item_1")};
    std::sort(recent.begin(), recent.end());
    EXPECT_EQ(recent, (std::vector<std::string> {a, b})) << after;
    EXPECT_EQ(IniValue(after, "TfmQuillrunMain", "Visible"), "0");
}

#ifdef QUILLRUN_ENGINE_JAR
// A close asked for while a script runs waits for the run; the settings are saved at the
// request, so that a kill while the window waits (a logout, a crash) loses none of them.
TEST_F(SettingsInstances, ACloseDuringARunSavesAtTheRequest)
{
    const std::string jarFolder = work.File("engine") + "/";
    std::filesystem::create_directories(jarFolder);
    std::filesystem::copy_file(QUILLRUN_ENGINE_JAR, jarFolder + "WebL.jar");
    WriteSettings("[TfmQuillrunMain]\nedJRE_Text=" QUILLRUN_JAVA " -XX:TieredStopAtLevel=1 -XX:+UseSerialGC -cp\n"
                  "edWeblPath_Text=" + jarFolder + "\n");
    const std::string script = work.File("waits.webl");
    WriteBytes(script, "#!out started\r\n#!sleep 600000\r\n");

    const pid_t program = StartProgram({script});
    ASSERT_GT(program, 0);
    const unsigned long window = MainWindow(program, "WebL Editor - " + script);
    ASSERT_NE(window, 0u) << ReadBytes(home.File("stderr-0.txt"));
    Xdotool({"windowfocus", "--sync", std::to_string(window)});
    Xdotool({"key", "F9"});
    std::vector<pid_t> runs;
    ASSERT_TRUE(WaitFor([&] { return !(runs = ChildrenOf(program, "WebL.jar")).empty(); })) << "no run started";

    ASSERT_TRUE(AskWindowToClose(server->display, window));
    const bool saved = WaitFor([&] {
        return IniValue(ReadBytes(SettingsPath()), "TfmQuillrunMain.MRUManager1", "Item_0") == script;
    });
    EXPECT_EQ(::waitpid(program, nullptr, WNOHANG), 0) << "the window did not wait for the run";
    ::kill(program, SIGKILL);
    ::waitpid(program, nullptr, 0);
    for (const pid_t run : runs) {
        ::kill(-run, SIGKILL); // the run's own process group
        ::kill(run, SIGKILL);
    }
    EXPECT_TRUE(saved) << "the settings were not saved at the request:\n" << ReadBytes(SettingsPath());
    const std::string after = ReadBytes(SettingsPath());
    EXPECT_EQ(IniValue(after, "TfmQuillrunMain", "edWeblPath_Text"), jarFolder);
    EXPECT_EQ(IniValue(after, "TfmQuillrunMain", "Visible"), "0");
}
#endif

} // namespace
