#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include "platform/sdl/event_wait.h"

namespace kestovan::sdl {

bool waitForEvents(SDL_Window* window, int wait_ms) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return SDL_WaitEventTimeout(nullptr, wait_ms) == 1;
  }
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return true;
  Display* display = info.info.x11.display;
  // Sends what waits to be sent, and reads what the server sent meanwhile.
  if (XPending(display) > 0) return true;
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  return poll(&connection, 1, wait_ms) != 0;
}

}  // namespace kestovan::sdl
