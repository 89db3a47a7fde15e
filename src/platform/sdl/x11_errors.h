#pragma once

#include <SDL.h>

namespace kestovan::sdl {

// An X error about a message sent to a window that is already gone is let
// pass instead of ending the program; every other X error still ends it as
// Xlib's own handler does, but those of a watched window below. Called
// before SDL's video starts, so that SDL's handler passes errors on to this
// one and puts it back when SDL quits.
void letMessagesToGoneWindowsPass();

// The game's window, which another X client may destroy (as `xdotool
// windowclose` does): from this call on, the errors about it that its loss
// brings are let pass and noted, and so is the X event that tells it is gone
// (SDL_SYSWMEVENT is turned on for it), so that the program can end as when
// its window is closed instead of in Xlib's handler with 1. Nothing for a
// window that is not on X11.
void watchForDestruction(SDL_Window* window);
// The same for the X window `xWindow`.
void watchForDestruction(unsigned long xWindow);

// Whether the watched window is gone: as its errors have told, or as `event`
// tells.
bool watchedWindowGone();
bool tellsWatchedWindowGone(const SDL_Event& event);

}  // namespace kestovan::sdl
