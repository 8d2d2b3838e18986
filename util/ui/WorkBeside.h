#pragma once
// File work that must be finished before the caller goes on, done on a worker thread while
// the GUI thread serves the window's events except the user's input: the window paints, its
// timers run and an ending signal is handled, so a large file or a slow disk does not freeze
// it. Input waits until the work is done, since the caller has not yet changed any state the
// user could act on.
#include <functional>
#include <thread>

class TWorkBeside {
public:
    TWorkBeside() = default;
    ~TWorkBeside();
    TWorkBeside(const TWorkBeside&) = delete;
    TWorkBeside& operator=(const TWorkBeside&) = delete;

    // Runs work to its end and rethrows what it threw. Work handed over from the events
    // served meanwhile is done at once on the GUI thread.
    void Run(const std::function<void()>& work);
    // Waits for the work in progress, if any, from inside Run's serving of events (the program
    // ends now). True when there was work to wait for.
    bool Finish();

private:
    std::thread FWorker;
};
