// Times a program's start on an X display: from launch until its first
// top-level window is mapped, and until that window first shows a painted
// frame. Then reads the program's peak resident memory and ends it.
//
//   larkspire_bench_paintwatch [--settle-ms N] [--timeout-ms N] -- PROGRAM [ARGS...]
//
// Prints one line: "map_ms=... paint_ms=... peak_kb=...".
//
// "Painted" is judged from the window's pixels, the same way for any program:
// the X server runs with a black root (Xvfb -br) and no window manager, so a
// freshly mapped window reads back as one flat colour until its program puts
// its first frame into it. The first read-back with two or more distinct
// colours is that frame; a window of one colour only has nothing to read.
// Reads happen when the server reports damage to the window (the program's
// put-image) and, as a back-up, every 25 ms, so the watcher does not spin on
// a core the program needs.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The window may vanish or be unmapped between our requests; such errors
// only mean "not painted yet".
int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

long peakResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// True when the window's _NET_WM_PID names pid, or when it has none.
bool belongsTo(Display *dpy, Window w, pid_t pid)
{
    const Atom netWmPid = XInternAtom(dpy, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(dpy, w, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) !=
            Success ||
        !data)
        return true;
    const bool mine = format == 32 && count == 1 && pid_t(*reinterpret_cast<unsigned long *>(data)) == pid;
    XFree(data);
    return mine;
}

// True once the window holds two or more distinct colours.
bool painted(Display *dpy, Window w)
{
    XWindowAttributes attr;
    if (!XGetWindowAttributes(dpy, w, &attr) || attr.map_state != IsViewable || attr.width <= 0 || attr.height <= 0)
        return false;
    XImage *image = XGetImage(dpy, w, 0, 0, unsigned(attr.width), unsigned(attr.height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool varied = false;
    if (image->bits_per_pixel == 32) {
        const std::uint32_t mask = std::uint32_t(image->red_mask | image->green_mask | image->blue_mask);
        std::uint32_t first;
        std::memcpy(&first, image->data, 4);
        first &= mask;
        for (int y = 0; y < image->height && !varied; ++y) {
            const char *row = image->data + std::ptrdiff_t(y) * image->bytes_per_line;
            for (int x = 0; x < image->width; ++x) {
                std::uint32_t pixel;
                std::memcpy(&pixel, row + 4 * x, 4);
                if ((pixel & mask) != first) {
                    varied = true;
                    break;
                }
            }
        }
    } else {
        const unsigned long first = XGetPixel(image, 0, 0);
        for (int y = 0; y < image->height && !varied; ++y)
            for (int x = 0; x < image->width && !varied; ++x)
                varied = XGetPixel(image, x, y) != first;
    }
    XDestroyImage(image);
    return varied;
}

void endChild(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: larkspire_bench_paintwatch [--settle-ms N] [--timeout-ms N] -- PROGRAM [ARGS...]\n");
    std::exit(2);
}

} // namespace

int main(int argc, char *argv[])
{
    // After the first frame, the program gets a moment to finish what it does
    // on start before its peak memory is read.
    int settleMs = 250;
    int timeoutMs = 20000;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--settle-ms" && i + 1 < argc)
            settleMs = std::atoi(argv[++i]);
        else if (arg == "--timeout-ms" && i + 1 < argc)
            timeoutMs = std::atoi(argv[++i]);
        else
            usage();
    }
    if (i >= argc)
        usage();
    char **program = argv + i;

    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "paintwatch: cannot open the X display\n");
        return 1;
    }
    XSetErrorHandler(ignoreXError);
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
        std::fprintf(stderr, "paintwatch: the X server has no DAMAGE extension\n");
        return 1;
    }
    fcntl(ConnectionNumber(dpy), F_SETFD, FD_CLOEXEC);
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("paintwatch: fork");
        return 1;
    }
    if (pid == 0) {
        execvp(program[0], program);
        std::perror("paintwatch: exec");
        _exit(127);
    }

    Window window = None;
    Damage damage = None;
    double mapMs = -1;
    double paintMs = -1;
    const auto check = [&] {
        if (window != None && paintMs < 0 && painted(dpy, window))
            paintMs = msSince(start);
    };

    while (paintMs < 0) {
        if (msSince(start) > timeoutMs) {
            std::fprintf(stderr, "paintwatch: no painted window within %d ms\n", timeoutMs);
            endChild(pid);
            return 1;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "paintwatch: the program ended before its window was painted\n");
            return 1;
        }
        if (!XPending(dpy)) {
            pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
            // Waiting for the map there is nothing to read; once mapped, a
            // back-up read in case a damage report is merged away.
            if (poll(&fd, 1, window == None ? 20 : 25) == 0) {
                check();
                continue;
            }
        }
        while (XPending(dpy) && paintMs < 0) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type == MapNotify && window == None && event.xmap.event == root &&
                !event.xmap.override_redirect && belongsTo(dpy, event.xmap.window, pid)) {
                mapMs = msSince(start);
                window = event.xmap.window;
                damage = XDamageCreate(dpy, window, XDamageReportNonEmpty);
                XSync(dpy, False);
                check(); // it may have drawn before the damage report was asked for
            } else if (event.type == damageEvent + XDamageNotify) {
                XDamageSubtract(dpy, damage, None, None);
                check();
            }
        }
    }

    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const long peakKb = peakResidentKb(pid);
    if (damage != None)
        XDamageDestroy(dpy, damage);
    XCloseDisplay(dpy);
    endChild(pid);
    std::printf("map_ms=%.1f paint_ms=%.1f peak_kb=%ld\n", mapMs, paintMs, peakKb);
    return 0;
}
