#pragma once

#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace kestovan::sdl {

// The window, or what it needs, could not be made; what() says why.
class DisplayUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `what` failed: a DisplayUnavailable with SDL's reason.
[[noreturn]] inline void failWithSdlError(const std::string& what) {
  throw DisplayUnavailable(what + ": " + SDL_GetError());
}

struct SdlDestroyer {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

using WindowHandle = std::unique_ptr<SDL_Window, SdlDestroyer>;
using RendererHandle = std::unique_ptr<SDL_Renderer, SdlDestroyer>;
using TextureHandle = std::unique_ptr<SDL_Texture, SdlDestroyer>;
using SurfaceHandle = std::unique_ptr<SDL_Surface, SdlDestroyer>;

}  // namespace kestovan::sdl
