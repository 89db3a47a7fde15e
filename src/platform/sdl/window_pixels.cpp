/*
 * Chooses how the window's pixels reach the display: xImagePixels is asked first, and SDL's window
 * surface serves when it returns none.
 */
#include "platform/sdl/window_pixels.h"

#include "platform/sdl/sdl_handles.h"

namespace kestovan::sdl {

namespace {

// SDL's own surface of the window, which SDL sends to the display.
class WindowSurfacePixels final : public WindowPixels {
 public:
  explicit WindowSurfacePixels(SDL_Window* window) : window_(window) {}

  SDL_Surface& surface() override {
    // Asked for at each call instead of kept, because SDL invalidates the surface when the
    // window's size changes.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) failWithSdlError("cannot draw in the window");
    return *surface;
  }

  void send(std::span<const SDL_Rect> rectangles) override {
    if (SDL_UpdateWindowSurfaceRects(window_, rectangles.data(), static_cast<int>(rectangles.size())) != 0) {
      failWithSdlError("cannot show the picture");
    }
  }

 private:
  SDL_Window* window_;
};

}  // namespace

std::unique_ptr<WindowPixels> windowPixels(SDL_Window* window) {
  if (std::unique_ptr<WindowPixels> pixels = xImagePixels(window)) return pixels;
  return std::make_unique<WindowSurfacePixels>(window);
}

}  // namespace kestovan::sdl
