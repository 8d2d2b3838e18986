#pragma once
// The real main window with the stand-in engine: its jar copied into a folder of the test,
// the real java as the "JAVA engine CMD line", and the temporary copies sent to a folder of
// the test ($TMPDIR), so that what a run leaves behind can be seen.
#include "support/MainWindowFixture.h"

#include "util/ui/BrowseEdit.h"
#include "exec/ui/RunLog.h"
#include "exec/Runner.h"
#include "support/MainWindowParts.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>

namespace runtest {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Generous: a loaded machine may take seconds to start a JVM.
constexpr auto kPatience = 60s;

// The action states and the program-wide state that a run sets.
struct TRunStates {
    bool run, stop, open, newFile, recent, running, busyCursor;
    bool operator==(const TRunStates&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const TRunStates& s)
{
    return os << "{run " << s.run << ", stop " << s.stop << ", open " << s.open << ", new " << s.newFile
              << ", recent " << s.recent << ", running " << s.running << ", busy cursor " << s.busyCursor << "}";
}
// The columns of the run's state table.
inline constexpr TRunStates kDuringRun {false, true, false, false, false, true, true};
inline constexpr TRunStates kAfterNormalEnd {true, false, true, true, true, false, false};
inline constexpr TRunStates kAfterPollingError {false, true, true, true, true, false, false};
// A start that failed leaves the window ready for the next run, as a normal end does.
inline constexpr TRunStates kAfterFailedStart {true, false, true, true, true, false, false};

// Gone, or a zombie that only waits for its (new) parent to collect it.
inline bool ProcessGone(long pid)
{
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = all.rfind(')');
    return close != std::string::npos && close + 2 < all.size() && all[close + 2] == 'Z';
}

// Processes events until the condition holds or the patience is used up.
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience = kPatience)
{
    const auto deadline = Clock::now() + patience;
    while (!condition()) {
        if (Clock::now() >= deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

inline std::string Hex(std::string_view bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (unsigned char c : bytes) {
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

inline size_t Count(std::string_view text, std::string_view what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

inline size_t OpenDescriptors()
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

} // namespace runtest

class RunFixture : public MainWindowFixture {
protected:
    using TRunStates = runtest::TRunStates;

    std::string jarFolder; // ends with "/"
    std::string tmpFolder; // $TMPDIR during the test, ends with "/"

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (const char* old = std::getenv("TMPDIR")) FOldTmp = old;
        jarFolder = dir.File("engine") + "/";
        tmpFolder = dir.File("tmp") + "/";
        std::filesystem::create_directories(jarFolder);
        std::filesystem::create_directories(tmpFolder);
        std::filesystem::copy_file(QUILLRUN_ENGINE_JAR, jarFolder + "WebL.jar");
        SetTmp(tmpFolder);
        UseEngine();
    }

    void TearDown() override
    {
        if (window && window->Running()) {
            ADD_FAILURE() << "a run was still going at the end of the test";
            Parts(window).StopProg->trigger();
        }
        MainWindowFixture::TearDown();
        if (FOldTmp) ::setenv("TMPDIR", FOldTmp->c_str(), 1);
        else ::unsetenv("TMPDIR");
    }

    static void SetTmp(const std::string& folder) { ::setenv("TMPDIR", folder.c_str(), 1); }

    // The engine under the real java (flags that start it faster).
    void UseEngine(const std::string& folder = {})
    {
        Parts(window).edJRE->SetText(QStringLiteral(QUILLRUN_JAVA " -XX:TieredStopAtLevel=1 -XX:+UseSerialGC -cp"));
        Parts(window).edWeblPath->SetText(QString::fromStdString(folder.empty() ? jarFolder : folder));
    }
    // Another program in place of java, for runs that need no engine.
    void UseProgram(const std::string& commandLineStart) { Parts(window).edJRE->SetText(QString::fromStdString(commandLineStart)); }

    // The document: a script file opened in the editor (which enables Run).
    std::string OpenScript(const std::string& bytes, const std::string& name = "script.webl")
    {
        const std::string path = dir.File(name);
        WriteBytes(path, bytes);
        window->OpenDocument(path);
        return path;
    }

    // Acts from the event loop while a run goes on: each step waits for its condition, then
    // its action runs from a fresh event (so that an action may itself start a nested run
    // while the later steps go on being checked).
    void Then(std::function<bool()> when, std::function<void()> act) { FSteps.push_back({std::move(when), std::move(act)}); }

    // Triggers Run (which returns when the run has ended) with the steps running; a run that
    // outlives the patience is stopped and fails the test.
    void Run()
    {
        QTimer driver;
        driver.setInterval(2);
        QObject::connect(&driver, &QTimer::timeout, [this] {
            if (FSteps.empty() || !FSteps.front().when()) return;
            auto act = std::move(FSteps.front().act);
            FSteps.pop_front();
            QTimer::singleShot(0, window.get(), std::move(act));
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        watchdog.setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(runtest::kPatience));
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            ADD_FAILURE() << "the run did not end in time";
            FSteps.clear();
            (void)TerminateRedirectedProcess(window->ProcessHandle());
        });
        driver.start();
        watchdog.start();
        Parts(window).RunProg->trigger();
        driver.stop();
        watchdog.stop();
        EXPECT_TRUE(FSteps.empty()) << FSteps.size() << " step(s) never ran";
        FSteps.clear();
    }

    std::string Log() const { return Parts(window).memoRun->Bytes(); }
    bool LogHas(std::string_view text) const { return Log().find(text) != std::string::npos; }

    TRunStates States() const
    {
        const QCursor* cursor = QApplication::overrideCursor();
        return {Parts(window).RunProg->isEnabled(), Parts(window).StopProg->isEnabled(), Parts(window).LoadFile->isEnabled(),
                Parts(window).NewFile->isEnabled(), Parts(window).Reopen1->isEnabled(), window->Running(),
                cursor && cursor->shape() == Qt::BusyCursor};
    }

    std::vector<std::string> TempFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(tmpFolder)) names.push_back(entry.path().string());
        return names;
    }

    // The engine's "#!report" file: its lines by their first word (args in order under "arg").
    struct TReport {
        std::vector<std::string> args;
        std::map<std::string, std::string> fields;
    };
    static TReport ReadReport(const std::string& path)
    {
        TReport report;
        std::istringstream in(ReadBytes(path));
        for (std::string line; std::getline(in, line);) {
            const auto blank = line.find(' ');
            const std::string key = line.substr(0, blank);
            const std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
            if (key == "arg") report.args.push_back(value);
            else report.fields[key] = value;
        }
        return report;
    }

private:
    struct TStep {
        std::function<bool()> when;
        std::function<void()> act;
    };
    std::deque<TStep> FSteps;
    std::optional<std::string> FOldTmp;
};
