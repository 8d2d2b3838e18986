#include "app/ui/ProgramEnd.h"

#include "app/EndSignals.h"
#include "app/ui/MainFU.h"

#include "app/FormStorage.h"
#include "exec/ui/RunCommands.h"

#include <QSocketNotifier>

#include <cstdlib>
#include <utility>

namespace {

// The window while the program runs; cleared by a normal end.
TfmQuillrunMain* LiveWindow = nullptr;

void EndAtExit()
{
    if (TfmQuillrunMain* window = std::exchange(LiveWindow, nullptr)) window->EndWithoutClose();
}

} // namespace

TProgramEnd::TProgramEnd(TfmQuillrunMain& window)
{
    static const bool exitHandler = std::atexit(EndAtExit) == 0;
    (void)exitHandler;
    LiveWindow = &window;
    const int fd = WatchEndSignals();
    if (fd < 0) return;
    FNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    // Also inside a modal dialog's or a run's event loop: the notifier is served by any of them.
    connect(FNotifier, &QSocketNotifier::activated, this, [] {
        const int signal = TakeEndSignal();
        if (signal == 0) return;
        if (TfmQuillrunMain* window = std::exchange(LiveWindow, nullptr)) window->EndWithoutClose();
        EndBySignal(signal);
    });
}

TProgramEnd::~TProgramEnd() { LiveWindow = nullptr; }

void TfmQuillrunMain::EndWithoutClose()
{
    KeepRecoveryAtEnd();
    // No box may wait for an answer now: a failed write is dropped.
    try {
        if (FFormStorage) FFormStorage->SaveOnClose();
    } catch (...) {
    }
    if (FRunCommands) FRunCommands->EndWithProgram();
}
