// Starts a program on the current X display and reports, in seconds from the start:
//   shown    - its managed top-level window is first drawn into,
//   settled  - the last drawing before the picture stays unchanged for a quiet period
//              (the first complete picture, e.g. a large file loaded and coloured);
//              strips at most one text line high do not count here, for a blinking caret
//              repaints such a strip twice a second for as long as the window has focus,
// and its resident memory (VmRSS from /proc/<pid>/status) and the processor time it has
// used (user and system, from /proc/<pid>/stat) once settled. Then the program is ended. Drawing is observed with the DAMAGE extension, so the probe does not poll.
//
//   window_probe [--quiet MS] [--timeout MS] [--verbose] -- program [arguments...]
//
// Prints one line: "shown <s> settled <s> rss_kb <n> cpu <s>". Exit status 0 on success.
#include "ProbeWindow.h"

#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCaretStripHeight = 20; // pixels: one line of an editor's text

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Processor time the program has used, in seconds: the run time of its threads to the
// nanosecond (/proc/<pid>/task/*/schedstat), or, where that is missing, user and system
// time in clock ticks.
double CpuSeconds(pid_t pid)
{
    const std::string dir = "/proc/" + std::to_string(pid);
    if (DIR* tasks = opendir((dir + "/task").c_str())) {
        double ns = 0;
        bool read = false;
        while (const dirent* task = readdir(tasks)) {
            if (task->d_name[0] == '.') continue;
            std::ifstream schedstat(dir + "/task/" + task->d_name + "/schedstat");
            double onCpu = 0;
            if (schedstat >> onCpu) {
                ns += onCpu;
                read = true;
            }
        }
        closedir(tasks);
        if (read) return ns / 1e9;
    }
    std::ifstream stat(dir + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')'); // the command name may hold blanks
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) // state is field 3, utime 14, stime 15
        if (i >= 14) ticks += std::atof(field.c_str());
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long ResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    int quietMs = 1000, timeoutMs = 30000;
    bool verbose = false;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string arg = argv[first];
        if (arg == "--quiet" && first + 1 < argc) quietMs = std::atoi(argv[++first]);
        else if (arg == "--timeout" && first + 1 < argc) timeoutMs = std::atoi(argv[++first]);
        else if (arg == "--verbose") verbose = true;
        else if (arg == "--") { ++first; break; }
        else break;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: window_probe [--quiet MS] [--timeout MS] [--verbose] -- program [args...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_probe: cannot open the display\n");
        return 2;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "window_probe: the X server has no DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(probe::IgnoreXError); // windows may vanish while being looked at
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t pid = probe::StartProgram(argv + first, "window_probe");

    Window tracked = None;
    Damage damage = None;
    Clock::time_point shown {}, settled {};
    bool drawn = false;
    // The child's managed top-level.
    auto consider = [&](Window window) {
        if (window == None || tracked != None || probe::PidOf(display, window) != pid) return;
        tracked = window;
        damage = XDamageCreate(display, window, XDamageReportRawRectangles);
        if (verbose) std::fprintf(stderr, "%7.3f window 0x%lx\n", Seconds(start, Clock::now()), window);
    };

    int status = 0;
    bool exited = false;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            consider(probe::ManagedTopLevel(event, root));
            if (event.type == damageEvent + XDamageNotify) {
                const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(event);
                if (d.drawable != tracked) continue;
                const Clock::time_point now = Clock::now();
                if (!drawn) shown = settled = now;
                drawn = true;
                if (d.area.height > kCaretStripHeight) settled = now;
                if (verbose)
                    std::fprintf(stderr, "%7.3f damage %dx%d+%d+%d\n", Seconds(start, now), d.area.width,
                                 d.area.height, d.area.x, d.area.y);
            }
        }
        const Clock::time_point now = Clock::now();
        if (drawn && now - settled >= std::chrono::milliseconds(quietMs)) break;
        if (now - start >= std::chrono::milliseconds(timeoutMs)) break;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            break;
        }
        pollfd fd {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 10);
    }

    const long rss = exited ? -1 : ResidentKb(pid);
    const double cpu = exited ? -1 : CpuSeconds(pid);
    if (damage != None) XDamageDestroy(display, damage);
    XCloseDisplay(display);
    if (!exited) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    if (!drawn) {
        std::fprintf(stderr, "window_probe: %s showed no window%s\n", argv[first],
                     exited ? " (it ended)" : " before the timeout");
        return 1;
    }
    std::printf("shown %.4f settled %.4f rss_kb %ld cpu %.4f\n", Seconds(start, shown), Seconds(start, settled), rss,
                cpu);
    return 0;
}
