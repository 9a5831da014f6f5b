#include "platform/sdl/sdl_x11.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

#if ZAFIREK_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace zafirek {
namespace {

bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool makeFolder(const std::string& path) {
    return mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && isFolder(path));
}

}  // namespace

bool chooseComposeCache() {
    // libX11 keeps no cache for root or a set-id program, and a user's own choice stands.
    if (geteuid() == 0 || getuid() != geteuid() || getgid() != getegid()) return false;
    if (std::getenv("XCOMPOSECACHE")) return false;
    const char* home = std::getenv("HOME");
    if (home && *home && isFolder(std::string(home) + "/.compose-cache")) return false;
    std::string cache;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') {
        cache = xdg;
    } else if (home && home[0] == '/') {
        cache = std::string(home) + "/.cache";
    } else {
        return false;
    }
    const std::string folder = cache + "/zafirek2";
    // libX11 itself refuses a folder that is not the user's own or that others may write.
    if (!makeFolder(cache) || !makeFolder(folder)) return false;
    return setenv("XCOMPOSECACHE", folder.c_str(), 0) == 0;
}

#if ZAFIREK_X11

namespace {

// The exit status of a program whose display was lost (kDisplayLostStatus of app/).
constexpr int kDisplayLostStatus = 3;

std::atomic<Display*> gWatched{nullptr};
std::atomic<unsigned long> gWindow{0};  // the window's X id
std::atomic<bool> gLost{false};
std::atomic<bool> gEnding{false};
XIOErrorHandler gEarlierHandler = nullptr;

// Runs inside the libX11 call that found the connection broken, on the thread
// that made it (only the main thread uses this connection). It only notes the
// loss: the failed call then returns, and the program sees the flag at its next look.
int onIoError(Display* display) {
    if (gEnding.load()) _exit(kDisplayLostStatus);  // any connection of SDL's
    if (display == gWatched.load()) {
        gLost.store(true);
        return 0;
    }
    // Another connection (none of ours): libX11's own handling, which ends the program.
    return gEarlierHandler ? gEarlierHandler(display) : 0;
}

// In place of libX11's exit(): returning marks the connection dead, so that every
// later call on it returns at once.
void onIoErrorExit(Display*, void*) {}

// In place of libX11's handler, which ends the program on any failed request
// (SDL's own hands over to it). A request on the window that another client
// destroyed fails with BadWindow or BadDrawable: the window is lost as a
// display is. Any other failed request is left to the call that made it.
int onProtocolError(Display*, XErrorEvent* error) {
    const bool aboutWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (aboutWindow && error->resourceid == gWindow.load()) gLost.store(true);
    return 0;
}

}  // namespace

int watchX11Display(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        !info.info.x11.display) {
        return -1;
    }
    Display* display = info.info.x11.display;
    gWatched.store(display);
    gWindow.store(info.info.x11.window);
    gEarlierHandler = XSetIOErrorHandler(onIoError);
    XSetIOErrorExitHandler(display, onIoErrorExit, nullptr);
    // SDL's handlers for single calls put back the one they found: this one.
    XSetErrorHandler(onProtocolError);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return ConnectionNumber(display);
}

void noteX11Event(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg) return;
    if (event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == gWindow.load()) {
        gLost.store(true);
    }
}

bool x11DisplayLost() { return gLost.load(); }

void endAtOnceOnDisplayLoss() { gEnding.store(true); }

#else

int watchX11Display(SDL_Window*) { return -1; }
void noteX11Event(const SDL_Event&) {}
bool x11DisplayLost() { return false; }
void endAtOnceOnDisplayLoss() {}

#endif

}  // namespace zafirek
