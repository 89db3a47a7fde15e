#pragma once

#include <SDL.h>

namespace kestovan::sdl {

// Sleeps until an event comes or `wait_ms` have passed; true when something
// came (an event, or a signal), for SDL_PumpEvents to take. Where SDL shows
// the window on an X server, it sleeps on the server's connection alone:
// SDL_WaitEventTimeout asks the server and the gamepads for events twice
// before each sleep, a dozen system calls that the caller's own pump after
// it makes again. Events that SDL already holds end the wait at once.
bool waitForEvents(SDL_Window* window, int wait_ms);

}  // namespace kestovan::sdl
