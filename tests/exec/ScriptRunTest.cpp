// The script run on its own, without a main window: the real java with the stand-in engine,
// a host that records what the run tells the window, and a Stop action of its own.
#include "exec/ui/ScriptRun.h"

#include "support/TempDir.h"
#include "util/Errors.h"
#include "util/FileSystem.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;
// Limit of the watchdog in RunWith. It has to cover the start of a Java virtual machine on a slow
// computer, and a run that ends normally never waits for it.
constexpr auto kPatience = std::chrono::seconds(60);

// What the host saw, in order: "status:", "error:", "out:" lines, "phase:" and questions.
struct TRecordingHost {
    std::vector<std::string> events;
    // Kept apart from events because the number and size of the chunks vary from run to run; the
    // joined text does not.
    std::string output;
    bool saveAnswer = true;
    // Answers are taken from the front, one for each question. An empty queue means no, so an
    // unexpected restart question is declined and still shows up in events.
    std::deque<bool> restartAnswers;
    int runPageShown = 0;

    // The callbacks capture this, so the recorder must stay in place and outlive the run that is
    // given this host.
    TScriptRunHost Host()
    {
        TScriptRunHost host;
        host.logStatus = [this](const std::string& t) { events.push_back("status:" + t); };
        host.logError = [this](const std::string& t) { events.push_back("error:" + t); };
        host.appendOutput = [this](std::string_view chunk) { output.append(chunk); };
        host.saveDocument = [this] {
            events.push_back("save");
            return saveAnswer;
        };
        host.confirmRestart = [this] {
            events.push_back("restart?");
            const bool yes = !restartAnswers.empty() && restartAnswers.front();
            if (!restartAnswers.empty()) restartAnswers.pop_front();
            return yes;
        };
        host.reportError = [this](const std::string& t) { events.push_back("report:" + t); };
        host.showRunPage = [this] { ++runPageShown; };
        host.phaseChanged = [this](TRunPhase phase) {
            events.push_back(phase == TRunPhase::Started ? "phase:started"
                             : phase == TRunPhase::CleanedUp ? "phase:cleaned up" : "phase:ended");
        };
        return host;
    }
};

// Calls back on each event of one type that reaches the watched object.
class TEventWatch : public QObject {
public:
    TEventWatch(QObject* watched, QEvent::Type type, std::function<void()> seen) : FType(type), FSeen(std::move(seen))
    {
        watched->installEventFilter(this);
    }
    // Called before the watched object handles the event. Returning false passes the event on, so
    // the widget is still painted as usual.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == FType) FSeen();
        return false;
    }

private:
    QEvent::Type FType;
    std::function<void()> FSeen;
};

class ScriptRun : public ::testing::Test {
protected:
    TTempDir dir;
    std::string jarFolder;
    std::string tmpFolder;
    TRecordingHost host;
    // Optional so that SetUp can build it after TMPDIR points to the test's folder, and TearDown
    // can destroy it before the variable is put back. It is declared after host, whose callbacks
    // it holds.
    std::optional<TScriptRun> run;
    // Empty when TMPDIR was not set at all; TearDown then removes the variable instead of setting
    // it to an empty text.
    std::optional<std::string> oldTmp;

    void SetUp() override
    {
        jarFolder = dir.File("engine") + "/";
        tmpFolder = dir.File("tmp") + "/";
        std::filesystem::create_directories(jarFolder);
        std::filesystem::create_directories(tmpFolder);
        // A copy for each test, because a run writes webl.properties beside the jar and one test
        // deletes the jar.
        std::filesystem::copy_file(QUILLRUN_ENGINE_JAR, jarFolder + "WebL.jar");
        // The text is copied into a string at once, since the pointer from getenv may become
        // invalid when setenv changes the variable.
        if (const char* old = std::getenv("TMPDIR")) oldTmp = old;
        ::setenv("TMPDIR", tmpFolder.c_str(), 1);
        run.emplace(host.Host());
    }
    void TearDown() override
    {
        // Stops a run left over from a failed test before the object is destroyed, and reports it
        // as a failure of its own.
        if (run->Running()) {
            ADD_FAILURE() << "a run was still going at the end of the test";
            run->Stop();
        }
        run.reset();
        if (oldTmp) ::setenv("TMPDIR", oldTmp->c_str(), 1);
        else ::unsetenv("TMPDIR");
    }

    TScriptRunRequest Request(const std::string& script) const
    {
        TScriptRunRequest request;
        // The command ends in -cp because the jar path follows it. The two -XX options shorten the
        // start of the virtual machine by using the quick compiler tier and the simple collector.
        request.configuration.javaCommand = QUILLRUN_JAVA " -XX:TieredStopAtLevel=1 -XX:+UseSerialGC -cp";
        request.configuration.weblPath = jarFolder;
        // The script is handed over as a function that owns its copy of the text, so the request
        // may outlive the argument.
        request.script = [script] { return TRunScript {script}; };
        return request;
    }

    // Runs with an action that fires once the condition holds (from a fresh event, so that
    // it may start a nested run itself).
    void RunWith(const TScriptRunRequest& request, std::function<bool()> when = {}, std::function<void()> act = {})
    {
        QTimer driver;
        driver.setInterval(2);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (!when || !when()) return;
            // Clearing the condition makes the action fire once, although the driver keeps
            // ticking. It also tells the check after Run that the action was reached; with no
            // condition given, that check passes as well.
            when = {};
            QTimer::singleShot(0, std::move(act));
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        watchdog.setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(kPatience));
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            ADD_FAILURE() << "the run did not end in time";
            run->Stop();
        });
        driver.start();
        watchdog.start();
        run->Run(request);
        EXPECT_FALSE(when) << "the action never ran";
    }

    bool TempFolderEmpty() const { return std::filesystem::is_empty(tmpFolder); }
};

TEST_F(ScriptRun, ARunShowsItsOutputAndReportsItsPhasesInOrder)
{
    RunWith(Request("#!out one\r\n#!err two\r\n"));
    EXPECT_EQ(host.output, "one\ntwo\n");
    // The copy is cleaned up before "Done." is logged, and phase:ended comes last.
    EXPECT_EQ(host.events, (std::vector<std::string>{"status:Running...", "phase:started", "phase:cleaned up",
                                                     "status:Done.", "phase:ended"}));
    EXPECT_EQ(host.runPageShown, 1);
    EXPECT_FALSE(run->Running());
    EXPECT_FALSE(RunnerIsOpen());
    EXPECT_TRUE(TempFolderEmpty()) << "the temporary copy is deleted";
    // Command line and copy path can still be read after the run, although the copy itself is
    // gone.
    EXPECT_NE(run->CommandLine().find(run->TempSource()), std::string::npos);
    // 20 is the length of the expected start: "#", CR LF, then the 17 characters of "#
    // webl.properties".
    EXPECT_EQ(ReadBytes(jarFolder + "webl.properties").substr(0, 20), "#\r\n# webl.properties");
}

// The copy is written while the window's events are served; a signal handled then ends the
// program, and the copy must neither stay behind nor be deleted before it is whole (a
// half-written file, or a writer's own temporary file, would be left).
TEST_F(ScriptRun, AnEndOfTheProgramWhileTheCopyIsWrittenLeavesNoCopy)
{
    std::string script = "#!out hi\r\n";
    // 200 000 lines of 44 bytes make about 8.8 MB, enough for events to be served during the
    // writing. The engine skips these lines, as they do not start with "#!".
    for (int i = 0; i < 200000; ++i) script += "// a line that makes the copy take a while\r\n";
    // startedFirst and copyLeft begin with the failing value, so the test cannot pass if the
    // callback below never ran.
    bool ended = false, startedFirst = true, copyLeft = true;
    QTimer during;
    // An interval of 0 fires whenever the event loop is served, which gives the best chance of
    // hitting the time of the copy.
    during.setInterval(0);
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (ended || run->TempSource().empty()) return; // not yet at the copy
        ended = true;
        startedFirst = std::find(host.events.begin(), host.events.end(), "phase:started") != host.events.end();
        run->EndWithProgram();
        // Checked right after the call, because a real program would be gone at this point and
        // could not tidy up later.
        copyLeft = !TempFolderEmpty();
    });
    during.start();
    RunWith(Request(script));
    EXPECT_TRUE(ended) << "no event was served while the copy was written";
    EXPECT_FALSE(startedFirst);
    EXPECT_FALSE(copyLeft);
    EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(ScriptRun, ChecksBeforeTheStartEndTheRunWithoutStartingAnything)
{
    // The order matters: the second case deletes the jar and it is not put back, so a case that
    // needs the jar must come before it.
    const struct {
        const char* name;
        bool jarPresent, saveOnRun, saved;
        std::vector<std::string> events;
    } cases[] = {
        {"save refused", true, true, false, {"save"}},
        {"missing jar (before the save)", false, true, true, {"error:Quillrun: Cannot find WebL.jar file. Path \"", "error:Set \"WebL JAR path\" on the Configuration page"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.events.clear();
        if (!c.jarPresent) std::filesystem::remove(jarFolder + "WebL.jar");
        host.saveAnswer = c.saved;
        TScriptRunRequest request = Request("#!out never\r\n");
        request.configuration.saveOnRun = c.saveOnRun;
        // Called without RunWith and its watchdog, since these runs end before any process exists.
        run->Run(request);
        // Must be fatal, as the loop below indexes host.events by the expected count.
        ASSERT_EQ(host.events.size(), c.events.size());
        // Just the beginning is compared, because the message goes on with a path that differs
        // from run to run.
        for (size_t i = 0; i < c.events.size(); ++i) EXPECT_TRUE(host.events[i].starts_with(c.events[i])) << host.events[i];
        EXPECT_FALSE(RunnerIsOpen());
        EXPECT_EQ(host.output, "");
        EXPECT_TRUE(TempFolderEmpty());
    }
}

TEST_F(ScriptRun, StopEndsTheRunAndItsOutputIsStillShown)
{
    // Stop is called once the first line has been shown, so the engine is surely running and
    // "never" is still behind the hold.
    RunWith(Request("#!out started\r\n#!hold\r\n#!out never\r\n"), [&] { return host.output == "started\n"; },
            [&] { run->Stop(); });
    EXPECT_EQ(host.output, "started\n");
    EXPECT_EQ(host.events.back(), "phase:ended");
    EXPECT_FALSE(RunnerIsOpen());
    EXPECT_TRUE(TempFolderEmpty());
}

// While output keeps coming, a repaint asked for by an event served between two passes (a
// typed key's) is drawn before the next pass reads on, not a pass later.
TEST_F(ScriptRun, ARepaintAskedForBetweenPassesIsDrawnBeforeTheNextPass)
{
    constexpr size_t kNone = std::string::npos;
    size_t shownAtUpdate = kNone, shownAtPaint = kNone;
    QWidget widget;
    widget.resize(60, 40);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    TEventWatch paints(&widget, QEvent::Paint, [&] {
        // Paints before the update request, such as the one on first showing the widget, are
        // ignored, and so are those after the first one recorded.
        if (shownAtUpdate == kNone || shownAtPaint != kNone) return;
        shownAtPaint = host.output.size();
        // Deferred to a later event, so that the run is not stopped from inside the delivery of
        // the paint event.
        QTimer::singleShot(0, [&] { run->Stop(); });
    });
    // The script asks for far more lines than can arrive in time, so the Stop after the paint is
    // what ends the run. Waiting for more than 1 MiB makes sure that output is in full flow when
    // the update is requested.
    RunWith(Request("#!lines 2000000000 80\r\n"), [&] { return host.output.size() > (1u << 20); }, [&] {
        shownAtUpdate = host.output.size();
        widget.update();
    });
    // Without this check two untouched kNone values would compare equal and the test would pass
    // without having measured anything.
    ASSERT_NE(shownAtUpdate, kNone);
    EXPECT_EQ(shownAtPaint, shownAtUpdate) << "output was shown between the update and its paint";
}

// A script that reads its standard input gets end of input at once and ends by itself: the
// run is done without Stop.
TEST_F(ScriptRun, AScriptReadingItsInputEndsWithoutStop)
{
    RunWith(Request("#!out reading\r\n#!stdin\r\n#!out after\r\n"));
    EXPECT_EQ(host.output, "reading\nstdin closed after 0 bytes\nafter\n");
    EXPECT_EQ(host.events, (std::vector<std::string>{"status:Running...", "phase:started", "phase:cleaned up",
                                                     "status:Done.", "phase:ended"}));
    EXPECT_FALSE(RunnerIsOpen());
}

TEST_F(ScriptRun, ARestartEndsTheFirstRunThenRunsTheSecondInsideIt)
{
    // One yes for the one question expected; a second question would be answered with no.
    host.restartAnswers = {true};
    RunWith(Request("#!out first\r\n#!hold\r\n"), [&] { return host.output == "first\n"; },
            [&] { run->Run(Request("#!out second\r\n")); });
    EXPECT_EQ(host.output, "first\nsecond\n");
    EXPECT_EQ(host.events, (std::vector<std::string>{"status:Running...", "phase:started", "restart?",
                                                     "phase:cleaned up", "status:Done.", "phase:ended",
                                                     "status:Running...", "phase:started", "phase:cleaned up",
                                                     "status:Done.", "phase:ended"}));
    EXPECT_FALSE(run->Running());
    EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(ScriptRun, ACloseAskedForDuringARunIsDueOnceWhenItEnds)
{
    EXPECT_FALSE(run->DeferClose()) << "no run: the close need not wait";
    // Both start with the value that fails, so the action has to run for the checks to pass.
    bool deferred = false, dueWhileRunning = true;
    RunWith(Request("#!out started\r\n#!sleep 300\r\n"), [&] { return host.output == "started\n"; }, [&] {
        // The script is still sleeping here, so the close has to wait: the request is accepted,
        // but it is not yet due.
        deferred = run->DeferClose();
        run->DeferClose(); // asked twice
        dueWhileRunning = run->CloseIsDue();
    });
    EXPECT_TRUE(deferred);
    EXPECT_FALSE(dueWhileRunning);
    // The log holds only the run: the window tells of the waiting close elsewhere.
    EXPECT_EQ(host.events, (std::vector<std::string>{"status:Running...", "phase:started", "phase:cleaned up",
                                                     "status:Done.", "phase:ended"}));
    EXPECT_TRUE(run->TakeDeferredClose());
    // Taking the request clears it, so asking twice still leads to a single close.
    EXPECT_FALSE(run->TakeDeferredClose());
}

TEST_F(ScriptRun, AFailedStartIsRaisedAndLeavesNothingBehind)
{
    TScriptRunRequest request = Request("#!out hi\r\n");
    request.configuration.javaCommand = "quillrun-no-such-program -cp";
    // The error passes through Run to the caller, yet the cleanup has been done by then, as the
    // checks below show.
    EXPECT_THROW(run->Run(request), EQuillrunError);
    // Ended as a normal run ends, so that the window is ready for the next one.
    EXPECT_EQ(host.events, (std::vector<std::string>{"status:Running...", "phase:started", "phase:cleaned up",
                                                     "status:Done.", "phase:ended"}));
    EXPECT_FALSE(run->Running());
    EXPECT_FALSE(RunnerIsOpen());
    EXPECT_TRUE(TempFolderEmpty());
    EXPECT_FALSE(run->TakeDeferredClose());
    // The corrected command runs.
    host.events.clear();
    // Takes the working command from a fresh request and keeps the rest, so the same run object
    // and script are used again after the failure.
    request.configuration.javaCommand = Request("").configuration.javaCommand;
    RunWith(request);
    // The output is not cleared between the two runs, so this also shows that the failed start
    // added nothing to it.
    EXPECT_EQ(host.output, "hi\n");
    EXPECT_EQ(host.events, (std::vector<std::string>{"status:Running...", "phase:started", "phase:cleaned up",
                                                     "status:Done.", "phase:ended"}));
    EXPECT_FALSE(run->Running());
    EXPECT_TRUE(TempFolderEmpty());
}

} // namespace
