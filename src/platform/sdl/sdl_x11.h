// What the window needs of X11 beyond SDL: a compiled Compose table kept
// between starts, and noticing that the display or the window has gone.
#pragma once

#include <SDL.h>

namespace zafirek {

// Before SDL opens the display. libX11 compiles the Compose table (dead keys,
// composed letters) at every start unless it may keep the result in a cache
// folder, which it does only for an ordinary user who named one. Where the user
// has chosen none, names $XDG_CACHE_HOME/zafirek2 (made if missing) in
// XCOMPOSECACHE; true when it did, so that the caller takes the name away again
// once the display is open and programs started later find the environment as it was.
bool chooseComposeCache();

// Once the window is open on X11: from now on a broken connection to the X server
// (the server ended, the window killed) no longer ends the program from inside
// libX11; x11DisplayLost() turns true instead and every call on the connection
// returns at once. Nor does a failed request: one on the window, destroyed by
// another client, also turns x11DisplayLost() true. The window's system events
// are turned on for noteX11Event. Returns the connection's file descriptor to
// wait on, or -1 when the window is not on X11 (then nothing changes).
int watchX11Display(SDL_Window* window);

// Every SDL_SYSWMEVENT goes here: the window destroyed by another client is lost
// as the display is, even when no request of ours fails on it.
void noteX11Event(const SDL_Event& event);

// For the clean-up at the very end, when everything else is done: a connection
// that breaks from now on ends the process at once with the lost display's status,
// as SDL's clean-up would otherwise wait for an answer of the gone server for ever.
void endAtOnceOnDisplayLoss();

// True once the watched connection has broken or the window was destroyed. Set
// from inside libX11; read from any thread.
bool x11DisplayLost();

}  // namespace zafirek
