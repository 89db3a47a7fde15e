#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/screen/picture.h"
#include "platform/screen/picture_render.h"

namespace kestovan::sdl {

enum class Redraw : std::uint8_t {
  Changes,  // only what changed since the last present
  Whole,    // the whole window, bars included (shown, exposed, resized)
};

// What a reset of the window's renderer took away.
enum class RendererLoss : std::uint8_t {
  Drawings,  // what its target textures held
  Textures,  // its textures themselves
};

// Shows the game's pictures in the window, stretched to 4:3 as
// picture_layout.h lays them out, black around them; each present reaches
// the display.
class Presenter {
 public:
  Presenter() = default;
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;
  virtual ~Presenter() = default;

  // Shows the picture in `phase`. Throws DisplayUnavailable when the window
  // can no longer be drawn in.
  virtual void present(const Picture& picture, BlinkPhase phase, Redraw redraw) = 0;
  // The window's renderer was reset; nothing to do where none draws.
  virtual void rendererLost(RendererLoss loss) = 0;
};

// The presenter for the window. A graphics card draws and presents in step
// with the display. A GL that the processor emulates syncs to nothing and
// costs several times what drawing into the window's own pixels does,
// so that is drawn then, without a renderer (SurfacePresenter), or
// where its pixels are of another size by SDL's own software renderer. Where
// no card can draw, the GL driver is not even loaded: with its threads it
// would keep most of the program's memory for nothing. Throws
// DisplayUnavailable when nothing can draw in the window.
std::unique_ptr<Presenter> makePresenter(SDL_Window* window);

}  // namespace kestovan::sdl
