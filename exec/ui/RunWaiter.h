#pragma once
// The pause between two passes of the Run command's polling: a nested event loop, so the
// window keeps answering the user, that ends as soon as the child writes, the child ends,
// Stop is triggered, or a fallback interval has passed (so the caller always looks again).
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <memory>

class QSocketNotifier;

class TRunWaiter : public QObject {
public:
    // outputFd: readable when output waits; endFd: readable once the child has ended (-1:
    // none, then a short timer stands in for it). Neither descriptor is owned.
    TRunWaiter(int outputFd, int endFd);
    ~TRunWaiter() override;

    // Runs the event loop until a wake-up. Returns at once after Detach(). With IgnoreOutput
    // waiting output does not end the wait (the caller is not going to read it yet).
    enum TWake { OnOutput, IgnoreOutput };
    void Wait(TWake wake = OnOutput);
    // Lets go of the descriptors (before the runner closes them) and ends a running Wait()
    // as soon as control comes back to it.
    void Detach();
    // Ends a running Wait() as soon as control comes back to it (Stop).
    void Wake();

    static constexpr int kFallbackMs = 100;
    static constexpr int kEndPollMs = 10;

private:
    void Arm(bool on);

    QEventLoop FLoop;
    std::unique_ptr<QSocketNotifier> FOutput;
    std::unique_ptr<QSocketNotifier> FEnd;
    QTimer FFallback;
    QTimer FEndPoll; // only when there is no end descriptor
    bool FWaiting = false;
    bool FWatchOutput = true;
    bool FDetached = false;
};
