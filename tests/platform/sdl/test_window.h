#pragma once

#include <SDL.h>

namespace kestovan::sdl {

// A window of `width` x `height` on SDL's video driver `driver` ("dummy",
// "x11"), made with `flags`, for as long as the test holds it; window() is
// null where that driver cannot start (SDL_GetError says why).
class TestWindow {
 public:
  TestWindow(const char* driver, int width, int height, Uint32 flags) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    window_ = SDL_CreateWindow("test", 0, 0, width, height, flags);
  }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  ~TestWindow() {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  SDL_Window* window() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
};

}  // namespace kestovan::sdl
