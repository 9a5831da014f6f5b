// Preloaded into the window program by the end-to-end test: writes a line into
// the file $SDL_FRAMES_LOG for every frame the program puts into its window.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
    using Update = int (*)(SDL_Window*);
    static const auto real = reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
    if (const char* log = std::getenv("SDL_FRAMES_LOG")) {
        const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            (void)!write(fd, "frame\n", 6);
            close(fd);
        }
    }
    return real ? real(window) : -1;
}
