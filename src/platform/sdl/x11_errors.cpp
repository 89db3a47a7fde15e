#include "platform/sdl/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace kestovan::sdl {

namespace {

XErrorHandler xlibHandler = nullptr;

// SDL wakes its own wait for events by sending the window a message over a
// second connection to the X server. When the window is closed during that
// wait, the program ends at once, and the server may destroy the window
// before it gets to the message: the BadWindow error then arrives while SDL
// shuts down, and Xlib's handler would end the program with 1 instead of 0.
int onXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return xlibHandler(display, error);
}

}  // namespace

void letMessagesToGoneWindowsPass() {
  if (xlibHandler != nullptr) return;
  XInitThreads();  // Xlib's first call in a program of several threads; SDL makes it again
  xlibHandler = XSetErrorHandler(onXError);
}

}  // namespace kestovan::sdl
