// Times the window program as its user sees it, through the X server:
//   sdl_latency capture PROGRAM TITLE
//                               starts the program, waits until its window has
//                               shown the same picture for a second and keeps
//                               that picture in the file TITLE; prints the pid
//   sdl_latency start PROGRAM [TITLE]
//                               start to the first frame with anything on it
//                               and, given TITLE, to the first frame equal to it;
//                               prints the milliseconds and the program's pid,
//                               and leaves the program running
//   sdl_latency keys COUNT      COUNT key presses (letter a) into the focused
//                               window, each timed to the first changed pixel in
//                               a band across its middle (row 13, where the login
//                               name is typed)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The window may vanish or be unmapped between two requests; such errors only mean "not yet".
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// The window of process `pid`, by the _NET_WM_PID that SDL puts on it: another
// window of the same name (an earlier run still closing) must not count.
Window findOfProcess(Display* display, Window parent, pid_t pid, int depth) {
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, parent, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        const bool match = format == 32 && count == 1 &&
                           static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
        XFree(data);
        if (match) return parent;
    }
    if (depth == 0) return 0;
    Window root = 0, up = 0, *children = nullptr;
    unsigned childCount = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &childCount)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < childCount && !found; ++i) {
        found = findOfProcess(display, children[i], pid, depth - 1);
    }
    if (children) XFree(children);
    return found;
}

// The window's pixels (rows `top` to `top` + `rows`, all of them when `rows` is 0), or
// empty while it cannot be read. Through shared memory where the server offers it:
// a look at a whole screen then takes a millisecond rather than tens.
std::vector<char> grab(Display* display, Window window, int top = 0, int rows = 0) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
        return {};
    }
    const int height = rows > 0 ? rows : attributes.height;
    static const bool shm = XShmQueryExtension(display);
    if (shm) {
        // One segment, attached once, for every look of the same size.
        static XShmSegmentInfo segment{};
        static XImage* image = nullptr;
        if (image && (image->width != attributes.width || image->height != height)) {
            XShmDetach(display, &segment);
            XSync(display, False);
            shmdt(segment.shmaddr);
            image->data = nullptr;
            XDestroyImage(image);
            image = nullptr;
        }
        if (!image) {
            image = XShmCreateImage(display, attributes.visual, attributes.depth, ZPixmap, nullptr,
                                    &segment, attributes.width, height);
            if (!image) return {};
            const size_t size = static_cast<size_t>(image->bytes_per_line) * image->height;
            segment.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
            segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
            segment.readOnly = False;
            XShmAttach(display, &segment);
            XSync(display, False);
            shmctl(segment.shmid, IPC_RMID, nullptr);  // gone with the last detach
        }
        if (!XShmGetImage(display, window, image, 0, top, AllPlanes)) return {};
        return {image->data,
                image->data + static_cast<size_t>(image->bytes_per_line) * image->height};
    }
    XImage* image =
        XGetImage(display, window, 0, top, attributes.width, height, AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<char> bytes(image->data, image->data + image->bytes_per_line * image->height);
    XDestroyImage(image);
    return bytes;
}

bool anythingDrawn(const std::vector<char>& pixels) {
    return std::any_of(pixels.begin(), pixels.end(), [](char b) { return b != 0; });
}

pid_t startProgram(Display* display, char* program) {
    const pid_t pid = fork();
    if (pid == 0) {
        // Its output must not hold our caller's pipe open.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        close(ConnectionNumber(display));
        char* command[] = {program, nullptr};
        execv(program, command);
        _exit(127);
    }
    return pid;
}

int captureTitle(Display* display, char* program, const char* titlePath) {
    const Clock::time_point start = Clock::now();
    const pid_t pid = startProgram(display, program);
    std::vector<char> last;
    Clock::time_point lastChange = Clock::now();
    while (msSince(start) < 20'000) {
        const Window window = findOfProcess(display, DefaultRootWindow(display), pid, 2);
        std::vector<char> pixels = window ? grab(display, window) : std::vector<char>{};
        if (pixels != last) {
            last = std::move(pixels);
            lastChange = Clock::now();
        } else if (anythingDrawn(last) && msSince(lastChange) > 1'000) {
            std::ofstream(titlePath, std::ios::binary).write(last.data(), last.size());
            std::printf("pid %d\n", static_cast<int>(pid));
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::fprintf(stderr, "no steady picture within 20 s\n");
    return 1;
}

int timeStart(Display* display, char* program, const char* titlePath) {
    std::vector<char> title;
    if (titlePath) {
        std::ifstream in(titlePath, std::ios::binary);
        title.assign(std::istreambuf_iterator<char>(in), {});
        if (title.empty()) {
            std::fprintf(stderr, "%s: no captured title\n", titlePath);
            return 2;
        }
    }
    const Clock::time_point start = Clock::now();
    const pid_t pid = startProgram(display, program);
    double firstFrameMs = -1;
    double lookMs = 0;
    while (msSince(start) < 10'000) {
        const Window window = findOfProcess(display, DefaultRootWindow(display), pid, 2);
        if (window) {
            const Clock::time_point lookStart = Clock::now();
            const std::vector<char> pixels = grab(display, window);
            const double atMs = msSince(start);
            lookMs = std::max(lookMs, msSince(lookStart));
            if (firstFrameMs < 0 && anythingDrawn(pixels)) firstFrameMs = atMs;
            if (firstFrameMs >= 0 && (title.empty() || pixels == title)) {
                std::printf("first_frame_ms %.1f\n", firstFrameMs);
                if (!title.empty()) std::printf("title_frame_ms %.1f\n", atMs);
                std::printf("look_ms %.1f\npid %d\n", lookMs, static_cast<int>(pid));
                return 0;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::fprintf(stderr, "no %s within 10 s\n", title.empty() ? "frame" : "title frame");
    return 1;
}

int timeKeys(Display* display, int count) {
    Window window = 0;
    int revert = 0;
    XGetInputFocus(display, &window, &revert);
    const KeyCode key = XKeysymToKeycode(display, XK_a);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    const int bandRows = 32, bandTop = attributes.height / 2 - bandRows / 2;
    std::vector<double> delays;
    double grabMs = 0;
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));  // let the program go idle
        Clock::time_point grabStart = Clock::now();
        const std::vector<char> before = grab(display, window, bandTop, bandRows);
        grabMs = std::max(grabMs, msSince(grabStart));
        const Clock::time_point start = Clock::now();
        XTestFakeKeyEvent(display, key, True, 0);
        XTestFakeKeyEvent(display, key, False, 0);
        XFlush(display);
        while (grab(display, window, bandTop, bandRows) == before && msSince(start) < 2'000) {
        }
        delays.push_back(msSince(start));
    }
    std::sort(delays.begin(), delays.end());
    std::printf("key_to_screen_ms median %.2f max %.2f (%zu presses; one look %.2f ms)\n",
                delays[delays.size() / 2], delays.back(), delays.size(), grabMs);
    return delays.back() < 2'000 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const std::string mode = argc >= 3 ? argv[1] : "";
    if (mode == "capture" && argc == 4) return captureTitle(display, argv[2], argv[3]);
    if (mode == "start") return timeStart(display, argv[2], argc >= 4 ? argv[3] : nullptr);
    if (mode == "keys") return timeKeys(display, std::stoi(argv[2]));
    std::fprintf(stderr,
                 "usage: sdl_latency capture PROGRAM TITLE | start PROGRAM [TITLE] | keys COUNT\n");
    return 2;
}
