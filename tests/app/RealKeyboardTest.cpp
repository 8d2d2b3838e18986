// The code editor under a real X server: xdotool presses keys through XTEST, so the editor
// sees exactly the events a keyboard produces (the shifted symbol of a digit key, AltGr as
// ISO_Level3_Shift, the layout's own keysyms). The test starts its own Xvfb.
#include "app/ui/mwCustomEdit.h"
#include "support/XServer.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs a program to its end; its exit status, or -1 when it did not exit normally.
int RunProgram(const std::vector<std::string>& args)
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

class RealKeyboard : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!OnPath("Xvfb") || !OnPath("xdotool")) {
            skipReason = "needs Xvfb and xdotool";
            return;
        }
        server = std::make_unique<TXServer>();
        const std::string error = server->Start();
        if (!error.empty()) {
            startError = error;
            return;
        }
        ::setenv("DISPLAY", server->display.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "quillrun_x11_tests";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
    }
    static void TearDownTestSuite()
    {
        app.reset();
        server.reset();
    }

    void SetUp() override
    {
        if (!skipReason.empty()) GTEST_SKIP() << skipReason;
        ASSERT_TRUE(startError.empty()) << startError;
        edit = std::make_unique<TmwCustomEdit>();
        edit->resize(400, 300);
        edit->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(edit.get()));
        edit->activateWindow();
        if (!QTest::qWaitForWindowActive(edit.get()))
            ASSERT_EQ(RunProgram({"xdotool", "windowfocus", "--sync", std::to_string(edit->winId())}), 0);
        ASSERT_TRUE(QTest::qWaitForWindowActive(edit.get()));
        edit->setFocus();
    }

    static void Layout(const std::string& layout) { ASSERT_EQ(RunProgram({"setxkbmap", layout}), 0) << layout; }

    // Presses the keys (xdotool names, "ctrl+shift+3") and waits until the editor has taken
    // them all: every sequence ends with the key "x", which types an x.
    void Press(const std::vector<std::string>& keys)
    {
        std::vector<std::string> args = {"xdotool", "key", "--delay", "5"};
        args.insert(args.end(), keys.begin(), keys.end());
        args.push_back("x");
        ASSERT_EQ(RunProgram(args), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Text().find('x') != std::string::npos; }, 5000))
            << "the keys never arrived; text " << edit->Text();
    }

    static inline std::unique_ptr<TXServer> server;
    static inline std::unique_ptr<QApplication> app;
    static inline std::string skipReason;
    static inline std::string startError;
    std::unique_ptr<TmwCustomEdit> edit;
};

TEST_F(RealKeyboard, ShiftCtrlDigitKeySetsTheBookmarkThatCtrlDigitKeyFinds)
{
    struct TRow {
        std::string layout;
        int digit;
        std::string setKeys;   // Shift+Ctrl on the digit key
        std::string gotoKeys;  // Ctrl on the same key
    };
    std::vector<TRow> rows;
    for (int n = 0; n < 10; ++n) { // the US layout types ! @ # $ % ^ & * ( ) with Shift
        const std::string digit = std::to_string(n);
        rows.push_back({"us", n, "ctrl+shift+" + digit, "ctrl+" + digit});
    }
    rows.push_back({"de", 7, "ctrl+shift+7", "ctrl+7"});            // Shift types /
    rows.push_back({"fr", 3, "ctrl+shift+3", "ctrl+quotedbl"});     // digits need Shift
    rows.push_back({"fr", 0, "ctrl+shift+0", "ctrl+agrave"});
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.layout + " " + row.setKeys + " / " + row.gotoKeys);
        Layout(row.layout);
        edit->SetFileBytes("first line\r\nsecond line\r\n");
        edit->SetCaretXY(4, 2);
        Press({row.setKeys, "ctrl+Home", row.gotoKeys});
        EXPECT_EQ(edit->Text(), "first line\nsecxond line"); // the x typed where the bookmark is
    }
}

TEST_F(RealKeyboard, LayoutCharactersAreTypedAndUnboundCommandKeysAreNot)
{
    const struct {
        const char* layout;
        const char* keys;
        const char* text;
    } rows[] = {
        {"de", "ISO_Level3_Shift+q", "@x"},        // AltGr arrives as ISO_Level3_Shift
        {"de", "ISO_Level3_Shift+8", "[x"},
        {"de", "ISO_Level3_Shift+ssharp", "\\x"},
        {"fr", "ISO_Level3_Shift+agrave", "@x"},
        {"us", "shift+3", "#x"},                   // the digit row with Shift alone types
        {"us", "ctrl+q", "x"},                     // unbound: inserts nothing
        {"us", "ctrl+alt+q", "x"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.layout) + " " + row.keys);
        Layout(row.layout);
        edit->SetFileBytes("");
        Press({row.keys});
        EXPECT_EQ(edit->Text(), row.text);
    }
}

} // namespace
