#pragma once

namespace kestovan::sdl {

// An X error about a message sent to a window that is already gone is let
// pass instead of ending the program; every other X error still ends it as
// Xlib's own handler does. Called before SDL's video starts, so that SDL's
// handler passes errors on to this one and puts it back when SDL quits.
void letMessagesToGoneWindowsPass();

}  // namespace kestovan::sdl
