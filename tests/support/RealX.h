#pragma once
// A test suite's own X server (Xvfb) with the QApplication on it, for keys pressed with
// xdotool through XTEST: the program then sees exactly the events a keyboard produces. POSIX
// only. A suite calls Start in SetUpTestSuite and Stop in TearDownTestSuite, and each test
// begins with QUILLRUN_REQUIRE_REAL_X(). The user's state and configuration folders are
// replaced by a temporary one, so that windows keep their recovery copies and settings there.
#include "support/TempDir.h"
#include "support/XServer.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Runs a program to its end; its exit status, or -1 when it did not exit normally.
inline int RunProgram(const std::vector<std::string>& args)
{
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class TRealX {
public:
    static void Start()
    {
        skipReason.clear();
        startError.clear();
        if (!OnPath("Xvfb") || !OnPath("xdotool")) {
            skipReason = "needs Xvfb and xdotool";
            return;
        }
        home = std::make_unique<TTempDir>();
        ::setenv("XDG_STATE_HOME", home->File("state").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", home->File("config").c_str(), 1);
        server = std::make_unique<TXServer>();
        startError = server->Start();
        if (!startError.empty()) return;
        ::setenv("DISPLAY", server->display.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "quillrun_x11_tests";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
    }
    static void Stop()
    {
        app.reset();
        server.reset();
        home.reset();
    }

    // Shows nothing itself: makes the shown window the one that gets the keys. There is no
    // window manager, so the focus is set by xdotool where Qt's own request does not take.
    static bool Activate(QWidget* window)
    {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window, 1000))
            if (RunProgram({"xdotool", "windowfocus", "--sync", std::to_string(window->winId())}) != 0) return false;
        return QTest::qWaitForWindowActive(window);
    }

    // Switches the server's keyboard layout ("us", "de", "fr").
    static bool Layout(const std::string& layout) { return RunProgram({"setxkbmap", layout}) == 0; }

    // Presses keys by their xdotool names ("ctrl+shift+3", "F3").
    static bool Keys(const std::vector<std::string>& keys)
    {
        std::vector<std::string> args = {"xdotool", "key", "--delay", "5"};
        args.insert(args.end(), keys.begin(), keys.end());
        return RunProgram(args) == 0;
    }

    // Types text as key presses of the current layout.
    static bool Type(const std::string& text) { return RunProgram({"xdotool", "type", "--delay", "5", text}) == 0; }

    static inline std::unique_ptr<TTempDir> home;
    static inline std::unique_ptr<TXServer> server;
    static inline std::unique_ptr<QApplication> app;
    static inline std::string skipReason;
    static inline std::string startError;
};

#define QUILLRUN_REQUIRE_REAL_X()                                                              \
    do {                                                                                       \
        if (!TRealX::skipReason.empty()) GTEST_SKIP() << TRealX::skipReason;                   \
        ASSERT_TRUE(TRealX::startError.empty()) << TRealX::startError;                         \
    } while (false)
