/*
 * Blocks the caller in a nested event loop until a watched descriptor becomes readable, a timer
 * fires or another method ends the wait. Wait arms the sources, and whichever fires first reaches
 * Wake, which disarms them all and exits the loop. Detach is final: later waits return at once.
 */
#include "exec/ui/RunWaiter.h"

#include <QSocketNotifier>

TRunWaiter::TRunWaiter(int outputFd, int endFd)
{
    // The notifiers are level-triggered: they stay disabled outside Wait() and are switched
    // off at the first wake-up, so unread output never makes the event loop spin.
    if (outputFd >= 0) {
        FOutput = std::make_unique<QSocketNotifier>(outputFd, QSocketNotifier::Read);
        connect(FOutput.get(), &QSocketNotifier::activated, this, &TRunWaiter::Wake);
    }
    if (endFd >= 0) {
        FEnd = std::make_unique<QSocketNotifier>(endFd, QSocketNotifier::Read);
        connect(FEnd.get(), &QSocketNotifier::activated, this, &TRunWaiter::Wake);
    } else {
        FEndPoll.setInterval(kEndPollMs);
        FEndPoll.setSingleShot(true);
        connect(&FEndPoll, &QTimer::timeout, this, &TRunWaiter::Wake);
    }
    FFallback.setInterval(kFallbackMs);
    FFallback.setSingleShot(true);
    connect(&FFallback, &QTimer::timeout, this, &TRunWaiter::Wake);
    Arm(false);
}

TRunWaiter::~TRunWaiter() { Detach(); }

void TRunWaiter::Arm(bool on)
{
    if (FOutput) FOutput->setEnabled(on && FWatchOutput);
    if (FEnd) FEnd->setEnabled(on);
    if (on) {
        FFallback.start();
        // Without an end descriptor this 10 ms timer fires before the 100 ms fallback, so a wait
        // in which nothing happens ends after about 10 ms.
        if (!FEnd) FEndPoll.start();
    } else {
        FFallback.stop();
        FEndPoll.stop();
    }
}

void TRunWaiter::Wait(TWake wake)
{
    if (FDetached) return;
    FWatchOutput = wake == OnOutput;
    FWaiting = true;
    Arm(true);
    FLoop.exec();
    FWaiting = false;
    if (!FDetached) Arm(false);
}

void TRunWaiter::Wake()
{
    // A wake-up outside Wait is dropped, not kept for the next one.
    if (!FWaiting) return;
    Arm(false);
    FLoop.exit();
}

void TRunWaiter::Detach()
{
    if (FDetached) return;
    Arm(false);
    FOutput.reset();
    FEnd.reset();
    FDetached = true;
    if (FWaiting) FLoop.exit();
}
