// Times the window program as its user sees it, through the X server:
//   sdl_latency start PROGRAM   start to the first frame with anything on it;
//                               prints the milliseconds and the program's pid,
//                               and leaves the program running
//   sdl_latency keys COUNT      COUNT key presses (letter a) into the focused
//                               window, each timed to the first changed pixel in
//                               a band across its middle (row 13, where the login
//                               name is typed)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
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

Window findNamed(Display* display, Window parent, const char* name, int depth) {
    char* title = nullptr;
    if (XFetchName(display, parent, &title) && title) {
        const bool match = std::strcmp(title, name) == 0;
        XFree(title);
        if (match) return parent;
    }
    if (depth == 0) return 0;
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) found = findNamed(display, children[i], name, depth - 1);
    if (children) XFree(children);
    return found;
}

// The window's pixels (rows `top` to `top` + `rows`, all of them when `rows` is 0), or
// empty while it cannot be read.
std::vector<char> grab(Display* display, Window window, int top = 0, int rows = 0) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
        return {};
    }
    XImage* image = XGetImage(display, window, 0, top, attributes.width,
                              rows > 0 ? rows : attributes.height, AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<char> bytes(image->data, image->data + image->bytes_per_line * image->height);
    XDestroyImage(image);
    return bytes;
}

bool anythingDrawn(const std::vector<char>& pixels) {
    return std::any_of(pixels.begin(), pixels.end(), [](char b) { return b != 0; });
}

int timeStart(Display* display, char** command) {
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // Its output must not hold our caller's pipe open.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        close(ConnectionNumber(display));
        execv(command[0], command);
        _exit(127);
    }
    while (msSince(start) < 10'000) {
        const Window window = findNamed(display, DefaultRootWindow(display), "ZAFIREK-2", 2);
        if (window && anythingDrawn(grab(display, window))) {
            std::printf("first_frame_ms %.1f\npid %d\n", msSince(start), static_cast<int>(pid));
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    std::fprintf(stderr, "no frame within 10 s\n");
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
    if (mode == "start") return timeStart(display, argv + 2);
    if (mode == "keys") return timeKeys(display, std::stoi(argv[2]));
    std::fprintf(stderr, "usage: sdl_latency start PROGRAM | keys COUNT\n");
    return 2;
}
