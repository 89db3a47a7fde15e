// Where SDL shows its windows without an X server (on Windows): no X errors
// to let pass, no X window to watch, send pixels to or wait on, and nothing
// that tells beforehand that a graphics card cannot draw.
#include "platform/sdl/event_wait.h"
#include "platform/sdl/graphics_card.h"
#include "platform/sdl/window_pixels.h"
#include "platform/sdl/x11_errors.h"

namespace kestovan::sdl {

void letMessagesToGoneWindowsPass() {}

void watchForDestruction(SDL_Window* /*window*/) {}

void watchForDestruction(unsigned long /*xWindow*/) {}

bool watchedWindowGone() { return false; }

bool tellsWatchedWindowGone(const SDL_Event& /*event*/) { return false; }

bool graphicsCardMayDraw(SDL_Window* /*window*/) { return true; }

std::unique_ptr<WindowPixels> xImagePixels(SDL_Window* /*window*/) { return nullptr; }

bool waitForEvents(SDL_Window* /*window*/, int wait_ms) { return SDL_WaitEventTimeout(nullptr, wait_ms) == 1; }

}  // namespace kestovan::sdl
