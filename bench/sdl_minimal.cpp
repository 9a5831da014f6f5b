// The least an SDL2 program does to show a picture full screen: open the
// window, draw one frame (again when the window system asks), wait for the
// end. bench/sdl_bench.sh times its start beside the lesson program's.
#include <SDL.h>

namespace {

void drawFrame(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 170));
    SDL_UpdateWindowSurface(window);
}

}  // namespace

int main(int, char**) {
    // Plain copies into the window, as the lesson program makes them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Rect desktop{0, 0, 640, 480};
    SDL_GetDisplayBounds(0, &desktop);
    SDL_Window* window = SDL_CreateWindow("sdl_minimal", desktop.x, desktop.y, desktop.w, desktop.h,
                                          SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (!window) return 1;
    drawFrame(window);
    SDL_Event event;
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                              event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
            drawFrame(window);
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
