#pragma once

#include <SDL.h>

namespace kestovan::sdl {

// Whether a graphics card may draw in the window: false where its X server
// cannot hand the drawing to one (no DRI2 or DRI3 extension: Xvfb, a VNC
// server, a display reached over the network), where GL would only be
// emulated by the processor; true elsewhere, where only a GL context tells.
bool graphicsCardMayDraw(SDL_Window* window);

}  // namespace kestovan::sdl
