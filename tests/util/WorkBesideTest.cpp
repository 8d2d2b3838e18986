// Work on a worker thread while the GUI thread serves its events: the window's timers run
// during the work (a work that needs one to finish would otherwise never end), work handed
// over from them is done at once, the work's failure reaches the caller, and an end of the
// program from inside those events waits for it.
#include "util/ui/WorkBeside.h"

#include "util/Errors.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Waits on the worker for what the GUI thread sets; false after a time no served event loop
// would need.
bool WaitFor(const std::atomic<bool>& flag)
{
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!flag) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(WorkBeside, TheWindowsTimersRunWhileTheWorkIsDoneAndItsFailureIsRaised)
{
    TWorkBeside work;
    std::atomic<bool> ticked = false;
    bool nestedDone = false;
    QTimer::singleShot(0, [&] {
        // Work handed over from the served events is done at once, not started beside the first.
        work.Run([&] { nestedDone = true; });
        ticked = true;
    });
    bool sawTick = false;
    work.Run([&] { sawTick = WaitFor(ticked); });
    EXPECT_TRUE(sawTick) << "the GUI thread's timer did not run while the work waited for it";
    EXPECT_TRUE(nestedDone);

    // A failure after the window's events have been served is raised as it was thrown.
    std::atomic<bool> again = false;
    QTimer::singleShot(0, [&] { again = true; });
    try {
        work.Run([&] {
            WaitFor(again);
            throw EQuillrunError("Cannot create file /x/~wl1.webl\nNo space left on device.");
        });
        ADD_FAILURE() << "the work's failure was not raised";
    } catch (const EQuillrunError& e) {
        EXPECT_STREQ(e.what(), "Cannot create file /x/~wl1.webl\nNo space left on device.");
    }
}

TEST(WorkBeside, AnEndFromTheServedEventsWaitsForTheWork)
{
    TWorkBeside work;
    std::atomic<bool> release = false;
    std::atomic<bool> finished = false;
    bool waited = false;
    bool finishedAtTheEnd = false;
    QTimer::singleShot(0, [&] {
        release = true; // the work may end now; the end below must wait until it has
        waited = work.Finish();
        finishedAtTheEnd = finished;
    });
    work.Run([&] {
        WaitFor(release);
        std::this_thread::sleep_for(50ms);
        finished = true;
    });
    EXPECT_TRUE(waited);
    EXPECT_TRUE(finishedAtTheEnd) << "the end went on before the work was done";
    EXPECT_FALSE(work.Finish()) << "nothing is left to wait for once Run has returned";
}

} // namespace
