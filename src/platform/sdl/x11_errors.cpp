#include "platform/sdl/x11_errors.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <atomic>

namespace kestovan::sdl {

namespace {

XErrorHandler xlibHandler = nullptr;
std::atomic<XID> watchedWindow{0};
std::atomic<bool> watchedWindowLost{false};

// Whether `error` is one that a window destroyed by someone else brings on
// every request about it, noting the window's loss when it is: the window or
// its pixels named by a request and not there, and after that whatever comes
// of it.
bool tellsOfLoss(const XErrorEvent& error) {
  if (watchedWindow == 0 || error.resourceid != watchedWindow) return false;
  if (error.error_code != BadWindow && error.error_code != BadDrawable && !watchedWindowLost) return false;
  watchedWindowLost = true;
  return true;
}

// SDL wakes its own wait for events by sending the window a message over a
// second connection to the X server. When the window is closed during that
// wait, the program ends at once, and the server may destroy the window
// before it gets to the message: the BadWindow error then arrives while SDL
// shuts down, and Xlib's handler would end the program with 1 instead of 0.
int onXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  if (tellsOfLoss(*error)) return 0;
  return xlibHandler(display, error);
}

}  // namespace

void letMessagesToGoneWindowsPass() {
  if (xlibHandler != nullptr) return;
  XInitThreads();  // Xlib's first call in a program of several threads; SDL makes it again
  xlibHandler = XSetErrorHandler(onXError);
}

void watchForDestruction(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  watchForDestruction(info.info.x11.window);
}

void watchForDestruction(unsigned long xWindow) {
  watchedWindowLost = false;
  watchedWindow = xWindow;
}

bool watchedWindowGone() { return watchedWindowLost; }

bool tellsWatchedWindowGone(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& xEvent = event.syswm.msg->msg.x11.event;
  if (xEvent.type != DestroyNotify || xEvent.xdestroywindow.window != watchedWindow) return false;
  watchedWindowLost = true;
  return true;
}

}  // namespace kestovan::sdl
