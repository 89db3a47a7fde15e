#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/screen/picture.h"
#include "platform/screen/picture_render.h"
#include "platform/sdl/picture_layout.h"
#include "platform/sdl/sdl_handles.h"

namespace kestovan::sdl {

// Draws pictures with an SDL renderer as picture_layout.h lays them out:
// nearest neighbour up to the sharp size in a texture of its own, smoothed
// from there to the 4:3 rectangle, black around it. The caller presents.
class PicturePresenter {
 public:
  explicit PicturePresenter(SDL_Renderer* renderer) : renderer_(renderer) {}

  // The picture in `phase` over the renderer's whole output. A text screen
  // drawn before (the same generation, phase and output size) is copied from
  // that drawing, so its blinking costs a copy, not a drawing.
  void show(const Picture& picture, BlinkPhase phase);

  // Rendered pixels (0x00RRGGBB) over `output` pixels of the current target.
  void draw(std::span<const std::uint32_t> pixels, Size pictureSize, Size output);

  // The renderer lost what its target textures held.
  void forgetDrawings();
  // The renderer lost its textures (a reset of its device), or is going.
  void forgetTextures();

 private:
  // The text screen as shown in one blink phase.
  struct Drawing {
    TextureHandle texture;
    Size size;
    std::uint64_t generation = 0;
    bool current = false;
  };

  SDL_Texture* texture(TextureHandle& handle, Size& handleSize, Size wanted, SDL_TextureAccess access);
  std::span<const std::uint32_t> render(const Picture& picture, BlinkPhase phase);

  SDL_Renderer* renderer_;
  TextureHandle picture_;
  Size pictureSize_;
  TextureHandle sharp_;
  Size sharpSize_;
  std::array<Drawing, 2> drawings_;  // by blink phase
  std::vector<std::uint32_t> rendered_ =
      std::vector<std::uint32_t>(pixelCount({kTextPictureWidth, kTextPictureHeight}));
};

}  // namespace kestovan::sdl
