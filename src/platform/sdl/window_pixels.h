#pragma once

#include <SDL.h>

#include <memory>
#include <span>

namespace kestovan::sdl {

// The window's own pixels, 4 bytes each at the window's size in pixels, and
// their way to the display.
class WindowPixels {
 public:
  WindowPixels() = default;
  WindowPixels(const WindowPixels&) = delete;
  WindowPixels& operator=(const WindowPixels&) = delete;
  virtual ~WindowPixels() = default;

  // The pixels at the window's size now (kept while it stays); throws
  // DisplayUnavailable when the window has none.
  virtual SDL_Surface& surface() = 0;
  // Sends these rectangles of the surface to the display; throws
  // DisplayUnavailable when it cannot take them.
  virtual void send(std::span<const SDL_Rect> rectangles) = 0;
};

// The pixels of a window whose pixels are of 4 bytes (as
// SurfacePresenter::drawsIn tells). On an X server whose window takes
// 0x00RRGGBB pixels of 32 bits, they are sent straight from memory of their
// own with no wait for the server's answer (XImagePixels): SDL's window
// surface waits for one at each update, which wakes the program a second
// time a frame. Elsewhere they are SDL's window surface.
std::unique_ptr<WindowPixels> windowPixels(SDL_Window* window);

// The X server's pixels of the window, as windowPixels says; none where SDL
// shows it on no X server or its pixels are of another kind.
std::unique_ptr<WindowPixels> xImagePixels(SDL_Window* window);

}  // namespace kestovan::sdl
