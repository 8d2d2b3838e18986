#include "util/ui/WorkBeside.h"

#include <QCoreApplication>

#include <chrono>
#include <exception>
#include <future>

TWorkBeside::~TWorkBeside() { Finish(); }

void TWorkBeside::Run(const std::function<void()>& work)
{
    if (FWorker.joinable()) { // called from the events served for an earlier work: done here
        work();
        return;
    }
    std::promise<void> outcome;
    std::future<void> done = outcome.get_future();
    FWorker = std::thread([&work, outcome = std::move(outcome)]() mutable {
        try {
            work();
            outcome.set_value();
        } catch (...) {
            outcome.set_exception(std::current_exception());
        }
        // Posted after the outcome is set: a wait for events below always ends, and the
        // outcome is there when it does.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    });
    do {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    } while (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready);
    Finish();
    done.get();
}

bool TWorkBeside::Finish()
{
    if (!FWorker.joinable()) return false;
    FWorker.join();
    return true;
}
