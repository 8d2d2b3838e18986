// Key press to screen: starts a program on the current X display, waits for its window's
// first complete picture, brings the caret where the typing happens with a few setup keys,
// then presses a key through XTest again and again and times each press up to the first
// pixels the program changes in its window (the DAMAGE extension, so nothing is polled).
//
//   typing_probe [--presses N] [--warmup N] [--key KEY] [--setup "STEP ..."] [--before "STEP ..."]
//                [--quiet MS] [--timeout MS] [--verbose] [--calibrate N] [--then "STEP ..."]
//                [--keep-going N] [--press-timeout MS] [--children] -- program [arguments...]
//
// A setup step is a key with optional modifiers ("ctrl+g", "End", "ctrl+shift+Home"), a
// text typed key by key ("type:50000"), or a pause ("wait:500"). After the setup the probe
// waits until the window stays unchanged for the quiet period. The --before steps, in the
// same form, go before every timed press and are not timed: "Left" times the first key
// after a caret move, "Left x" an undo (with --key ctrl+z) of a fresh step.
//
// Each press waits first until the window has been unchanged for a short gap, so a press
// never meets the drawing of the one before. The first --warmup presses are not counted.
//
// For typing while something else draws in the same window (a run's output pane):
// --calibrate N presses the key N times after the setup, untimed; the least high of the
// first changes they bring is taken as the typed line (a first press may also redraw a tab's or
// caption's mark), and from then on only changes that meet its rows count, for the quiet
// waits and the timed presses alike; --then gives setup steps that run after those
// presses (start the run, come back to the script). The typed line has to stay where it was.
// --keep-going N: a press the window does not show within --press-timeout (default
// --timeout, which also bounds the start and the quiet waits) counts as that timeout and
// the presses go on; after N such presses in a row the program counts as frozen and
// the presses left count as timeouts without being made. Without it such a press ends the
// probe with an error.
// --children: counts the program's descendant processes still running after the last press
// (a run's child that was still writing, for instance).
//
// Prints one line, in milliseconds:
//   "presses <n> median <ms> p90 <ms> p99 <ms> worst <ms>"
// followed by " timeouts <k>" with --keep-going and " children <c>" with --children.
// Exit status 0 on success.
#include "ProbeWindow.h"

#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

constexpr Ms kGap {40};        // unchanged window before each press
constexpr Ms kStepPause {150}; // after each setup key, for dialogs to open and close
// Pixels: two lines of an editor's text. A caret at the end of a line blinks by redrawing
// its character cell, which there reaches into the next line: two lines in Scintilla.
constexpr int kCaretStripHeight = 40;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The value at fraction q of the sorted samples (nearest rank).
double Quantile(const std::vector<double>& sorted, double q)
{
    const size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size())));
    return sorted[std::min(sorted.size() - 1, rank == 0 ? 0 : rank - 1)];
}

class TProbe {
public:
    TProbe(Display* display, int damageEvent) : FDisplay(display), FDamageEvent(damageEvent) {}

    bool Start(char** argv)
    {
        FRoot = DefaultRootWindow(FDisplay);
        XSelectInput(FDisplay, FRoot, SubstructureNotifyMask);
        XSync(FDisplay, False);
        FPid = probe::StartProgram(argv, "typing_probe");
        return FPid > 0;
    }

    // Waits until the window exists and has not changed for the quiet period. With
    // caretOnly, changes no higher than the caret's strip do not count: a blinking caret
    // repaints it twice a second for as long as the window has focus.
    bool WaitQuiet(Ms quiet, Ms timeout, bool caretOnly = false)
    {
        const Clock::time_point start = Clock::now();
        for (;;) {
            Pump();
            const Clock::time_point now = Clock::now();
            if (FDrawn && now - (caretOnly ? FLastPicture : FLastDamage) >= quiet) return true;
            if (now - start >= timeout || Ended()) return false;
            Wait(Ms(10));
        }
    }

    // Presses and releases a key ("x", "ctrl+g", "End"); false when the name is unknown.
    bool Press(const std::string& keys)
    {
        std::vector<KeyCode> modifiers;
        std::string rest = keys;
        for (size_t plus; (plus = rest.find('+')) != std::string::npos && plus + 1 < rest.size();) {
            const std::string name = rest.substr(0, plus);
            rest = rest.substr(plus + 1);
            const KeySym sym = name == "ctrl" ? XK_Control_L : name == "shift" ? XK_Shift_L : name == "alt" ? XK_Alt_L
                                                                                                      : NoSymbol;
            if (sym == NoSymbol) return false;
            modifiers.push_back(XKeysymToKeycode(FDisplay, sym));
        }
        const KeySym sym = XStringToKeysym(rest.c_str());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(FDisplay, sym);
        if (code == 0) return false;
        for (KeyCode m : modifiers) XTestFakeKeyEvent(FDisplay, m, True, CurrentTime);
        XTestFakeKeyEvent(FDisplay, code, True, CurrentTime);
        XTestFakeKeyEvent(FDisplay, code, False, CurrentTime);
        for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) XTestFakeKeyEvent(FDisplay, *m, False, CurrentTime);
        XFlush(FDisplay);
        return true;
    }

    // One timed press: from sending the key to the first change of the window's pixels.
    // Negative when the window did not change within the timeout.
    double TimedPress(const std::string& key, Ms timeout)
    {
        WaitQuiet(kGap, timeout);
        FDamageCount = 0;
        const Clock::time_point sent = Clock::now();
        if (!Press(key)) return -1;
        for (Pump(); FDamageCount == 0; Pump()) {
            if (Clock::now() - sent >= timeout || Ended()) return -1;
            Wait(Ms(50));
        }
        return Millis(FFirstDamage - sent);
    }

    // The rows the first change after the last press touched.
    int FirstTop() const { return FFirstTop; }
    int FirstBottom() const { return FFirstBottom; }

    // From now on only changes that meet rows top to bottom (exclusive) count, and a change
    // no higher than those rows is the caret's blink.
    void KeepRows(int top, int bottom)
    {
        FKeepTop = top;
        FKeepBottom = bottom;
        FCaretHeight = std::max(FCaretHeight, bottom - top);
    }

    // The program's descendants still running (zombies left out), from /proc.
    int LiveDescendants() const
    {
        std::multimap<pid_t, pid_t> children; // parent -> child
        if (DIR* proc = opendir("/proc")) {
            while (dirent* entry = readdir(proc)) {
                const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
                if (pid <= 0) continue;
                std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
                std::string line;
                if (!std::getline(stat, line)) continue;
                // "pid (name) state ppid ...": the name may hold blanks and parentheses.
                const size_t close = line.rfind(')');
                if (close == std::string::npos) continue;
                std::istringstream rest(line.substr(close + 1));
                char state = 0;
                long parent = 0;
                if (rest >> state >> parent && state != 'Z') children.emplace(static_cast<pid_t>(parent), pid);
            }
            closedir(proc);
        }
        int count = 0;
        std::vector<pid_t> pending {FPid};
        while (!pending.empty()) {
            const pid_t parent = pending.back();
            pending.pop_back();
            for (auto [it, end] = children.equal_range(parent); it != end; ++it, ++count) pending.push_back(it->second);
        }
        return count;
    }

    void Pause(Ms ms)
    {
        const Clock::time_point until = Clock::now() + ms;
        while (Clock::now() < until) {
            Wait(Ms(10));
            Pump();
        }
    }

    void Stop()
    {
        if (FDamage != None) XDamageDestroy(FDisplay, FDamage);
        if (!FEnded && FPid > 0) {
            kill(FPid, SIGTERM);
            for (int i = 0; i < 300 && waitpid(FPid, nullptr, WNOHANG) == 0; ++i) Pause(Ms(10));
            if (waitpid(FPid, nullptr, WNOHANG) == 0) {
                kill(FPid, SIGKILL);
                waitpid(FPid, nullptr, 0);
            }
        }
    }

    bool Verbose = false;

private:
    bool Ended()
    {
        if (!FEnded && waitpid(FPid, nullptr, WNOHANG) == FPid) FEnded = true;
        return FEnded;
    }

    void Wait(Ms ms)
    {
        pollfd fd {ConnectionNumber(FDisplay), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(ms.count()));
    }

    // Handles every event that has arrived; the first damage after a press keeps its time.
    void Pump()
    {
        while (XPending(FDisplay)) {
            XEvent event;
            XNextEvent(FDisplay, &event);
            const Window window = probe::ManagedTopLevel(event, FRoot);
            if (window != None && FTracked == None && probe::PidOf(FDisplay, window) == FPid) {
                FTracked = window;
                FDamage = XDamageCreate(FDisplay, window, XDamageReportRawRectangles);
            }
            if (event.type != FDamageEvent + XDamageNotify) continue;
            const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(event);
            if (d.drawable != FTracked) continue;
            if (FKeepTop < FKeepBottom && (d.area.y + d.area.height <= FKeepTop || d.area.y >= FKeepBottom)) continue;
            const Clock::time_point now = Clock::now();
            if (FDamageCount++ == 0) {
                FFirstDamage = now;
                FFirstTop = d.area.y;
                FFirstBottom = d.area.y + d.area.height;
            }
            FLastDamage = now;
            if (d.area.height > FCaretHeight || !FDrawn) FLastPicture = now;
            FDrawn = true;
            if (Verbose)
                std::fprintf(stderr, "damage %dx%d+%d+%d\n", d.area.width, d.area.height, d.area.x, d.area.y);
        }
    }

    Display* FDisplay;
    int FDamageEvent;
    Window FRoot = None;
    Window FTracked = None;
    Damage FDamage = None;
    pid_t FPid = -1;
    bool FEnded = false;
    bool FDrawn = false;
    long FDamageCount = 0;
    int FFirstTop = 0, FFirstBottom = 0;
    int FKeepTop = 0, FKeepBottom = 0; // no rows kept: every change counts
    int FCaretHeight = kCaretStripHeight;
    Clock::time_point FFirstDamage {}, FLastDamage {}, FLastPicture {};
};

} // namespace

int main(int argc, char** argv)
{
    int presses = 40, warmup = 5, quietMs = 1500, timeoutMs = 60000, calibrate = 0, keepGoing = 0, pressTimeoutMs = 0;
    std::string key = "x", setup, then, before;
    bool verbose = false, children = false;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string arg = argv[first];
        const bool hasValue = first + 1 < argc;
        if (arg == "--presses" && hasValue) presses = std::atoi(argv[++first]);
        else if (arg == "--warmup" && hasValue) warmup = std::atoi(argv[++first]);
        else if (arg == "--key" && hasValue) key = argv[++first];
        else if (arg == "--setup" && hasValue) setup = argv[++first];
        else if (arg == "--quiet" && hasValue) quietMs = std::atoi(argv[++first]);
        else if (arg == "--timeout" && hasValue) timeoutMs = std::atoi(argv[++first]);
        else if (arg == "--verbose") verbose = true;
        else if (arg == "--calibrate" && hasValue) calibrate = std::atoi(argv[++first]);
        else if (arg == "--then" && hasValue) then = argv[++first];
        else if (arg == "--before" && hasValue) before = argv[++first];
        else if (arg == "--keep-going" && hasValue) keepGoing = std::atoi(argv[++first]);
        else if (arg == "--press-timeout" && hasValue) pressTimeoutMs = std::atoi(argv[++first]);
        else if (arg == "--children") children = true;
        else if (arg == "--") { ++first; break; }
        else break;
    }
    if (first >= argc || presses < 1) {
        std::fprintf(stderr, "usage: typing_probe [--presses N] [--warmup N] [--key KEY] [--setup \"STEP ...\"] "
                             "[--before \"STEP ...\"] [--quiet MS] [--timeout MS] [--verbose] [--calibrate N] [--then \"STEP ...\"] "
                             "[--keep-going N] [--press-timeout MS] [--children] -- program [args...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "typing_probe: cannot open the display\n");
        return 2;
    }
    int damageEvent = 0, damageError = 0, xtest = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError) ||
        !XTestQueryExtension(display, &xtest, &xtest, &xtest, &xtest)) {
        std::fprintf(stderr, "typing_probe: the X server lacks DAMAGE or XTEST\n");
        return 2;
    }
    XSetErrorHandler(probe::IgnoreXError);

    TProbe probe(display, damageEvent);
    probe.Verbose = verbose;
    if (pressTimeoutMs <= 0) pressTimeoutMs = timeoutMs;
    const Ms quiet(quietMs), timeout(timeoutMs), pressTimeout(pressTimeoutMs);
    auto fail = [&](const std::string& why) {
        std::fprintf(stderr, "typing_probe: %s: %s\n", argv[first], why.c_str());
        probe.Stop();
        XCloseDisplay(display);
        return 1;
    };
    if (!probe.Start(argv + first)) return fail("cannot start");
    if (!probe.WaitQuiet(quiet, timeout, true)) return fail("no settled window before the timeout");

    // Runs setup steps; an empty text when they all ran, else why not.
    auto runSteps = [&](const std::string& text) -> std::string {
        std::istringstream steps(text);
        for (std::string step; steps >> step;) {
            if (step.rfind("wait:", 0) == 0) {
                probe.Pause(Ms(std::atoi(step.c_str() + 5)));
            } else if (step.rfind("type:", 0) == 0) {
                for (char c : step.substr(5))
                    if (!probe.Press(std::string(1, c))) return "cannot type " + step;
                probe.Pause(kStepPause);
            } else {
                if (!probe.Press(step)) return "unknown key " + step;
                probe.Pause(kStepPause);
            }
        }
        return std::string();
    };
    if (const std::string why = runSteps(setup); !why.empty()) return fail(why);
    // Typing into a window that never settled would time presses after a whole timeout's
    // idle spell instead of the quiet period, unlike the other programs'.
    if (!probe.WaitQuiet(quiet, timeout, true)) return fail("no settled window after the setup");

    if (calibrate > 0) {
        int top = 0, bottom = 0;
        for (int i = 0; i < calibrate; ++i) {
            if (probe.TimedPress(key, timeout) < 0) return fail("the window did not change after a key press");
            if (i == 0 || probe.FirstBottom() - probe.FirstTop() < bottom - top) {
                top = probe.FirstTop();
                bottom = probe.FirstBottom();
            }
        }
        if (verbose) std::fprintf(stderr, "typed rows %d to %d\n", top, bottom);
        probe.KeepRows(top, bottom);
    }
    if (const std::string why = runSteps(then); !why.empty()) return fail(why);
    // The typed line that never settles is not the script's any more (another page, a
    // dialog in front): the presses would time nothing.
    if (!then.empty() && !probe.WaitQuiet(quiet, timeout, true))
        return fail("the typed line did not settle after the steps of --then");

    std::vector<double> times;
    int timeouts = 0, inARow = 0;
    for (int i = 0; i < warmup + presses; ++i) {
        if (const std::string why = runSteps(before); !why.empty()) return fail(why);
        // A frozen program: the presses left count as not shown within the timeout.
        double ms = keepGoing > 0 && inARow >= keepGoing ? -1 : probe.TimedPress(key, pressTimeout);
        if (ms < 0 && keepGoing <= 0) return fail("the window did not change after a key press");
        inARow = ms < 0 ? inARow + 1 : 0;
        if (ms < 0) ms = static_cast<double>(pressTimeoutMs);
        if (verbose) std::fprintf(stderr, "press %d: %.2f ms%s\n", i, ms, inARow > 0 ? " (timeout)" : "");
        if (i >= warmup) {
            times.push_back(ms);
            if (inARow > 0) ++timeouts;
        }
    }
    const int descendants = children ? probe.LiveDescendants() : 0;
    probe.Stop();
    XCloseDisplay(display);

    std::sort(times.begin(), times.end());
    std::printf("presses %zu median %.2f p90 %.2f p99 %.2f worst %.2f", times.size(), Quantile(times, 0.5),
                Quantile(times, 0.9), Quantile(times, 0.99), times.back());
    if (keepGoing > 0) std::printf(" timeouts %d", timeouts);
    if (children) std::printf(" children %d", descendants);
    std::printf("\n");
    return 0;
}
