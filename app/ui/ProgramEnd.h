#pragma once
// The program's end from outside, without the window's close: a signal (SIGTERM, SIGHUP,
// SIGINT) or the loss of the display. Qt's X11 platform ends the program with exit(1) when
// its connection to the X server breaks, from inside its event processing; an exit handler
// is the one place that still runs then.
//
// On either end the window keeps what would be lost (TfmQuillrunMain::EndWithoutClose): the
// recovery copy of unsaved edits, the settings, no script run left behind. A signal is then
// ended with its default action; the exit goes on as Qt began it.
//
// Ownership: made in main after the window, which it refers to, and destroyed before it; the
// exit handler does nothing once it is gone (the normal end).
#include <QObject>

class QSocketNotifier;
class TfmQuillrunMain;

class TProgramEnd : public QObject {
public:
    explicit TProgramEnd(TfmQuillrunMain& window);
    ~TProgramEnd() override;
    TProgramEnd(const TProgramEnd&) = delete;
    TProgramEnd& operator=(const TProgramEnd&) = delete;

private:
    QSocketNotifier* FNotifier = nullptr;
};
