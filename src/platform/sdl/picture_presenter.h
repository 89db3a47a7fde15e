#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>

#include "platform/sdl/picture_layout.h"
#include "platform/sdl/sdl_handles.h"

namespace kestovan::sdl {

// Draws a rendered picture (0x00RRGGBB pixels) over the whole output of a
// renderer as picture_layout.h lays it out: nearest neighbour up to the sharp
// size in a texture of its own, smoothed from there to the 4:3 rectangle,
// black around it. The caller presents.
class PicturePresenter {
 public:
  explicit PicturePresenter(SDL_Renderer* renderer) : renderer_(renderer) {}

  void draw(std::span<const std::uint32_t> pixels, Size pictureSize);

  // The renderer lost its textures (a reset of its device or targets).
  void forgetTextures();

 private:
  SDL_Texture* texture(TextureHandle& handle, Size& handleSize, Size wanted, SDL_TextureAccess access);

  SDL_Renderer* renderer_;
  TextureHandle picture_;
  Size pictureSize_;
  TextureHandle sharp_;
  Size sharpSize_;
};

}  // namespace kestovan::sdl
