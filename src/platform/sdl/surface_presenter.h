#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/screen/picture.h"
#include "platform/screen/picture_render.h"
#include "platform/sdl/picture_layout.h"
#include "platform/sdl/presenter.h"
#include "platform/shared/blink_frames.h"

namespace kestovan::sdl {

// Draws pictures straight into the window's own surface, for where the
// processor draws anyway: each pixel scaled once, by nearest neighbour, into
// the 4:3 rectangle of picture_layout.h, black around it. Only the rows that
// changed since the last present are drawn and sent to the display, and a
// present that finds nothing changed sends nothing.
class SurfacePresenter final : public Presenter {
 public:
  // Whether the window's surface has pixels of 4 bytes, which this draws.
  static bool drawsIn(SDL_Window* window);

  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

  // Throws DisplayUnavailable when the window has no surface to draw in.
  void present(const Picture& picture, BlinkPhase phase, Redraw redraw) override;
  // The window's own surface is no renderer's.
  void rendererLost(RendererLoss /*loss*/) override {}

 private:
  // Which rows of Picture::rowChanged need drawing again.
  std::array<bool, kScreenHeight> changedStamps(const Picture& picture, BlinkPhase phase, bool whole) const;
  void layOut(Size output, Size pictureSize);
  // The palette, or the text mode's rendered picture, for the surface.
  void prepareColours(const Picture& picture, BlinkPhase phase, const SDL_PixelFormat& format);
  // Draws window row `row` of the 4:3 rectangle from its row of the picture.
  void drawRow(const Picture& picture, Uint32* windowRow, int pictureRow) const;
  void fillBars(SDL_Surface& surface) const;

  SDL_Window* window_;

  // What the window shows.
  std::optional<std::uint64_t> presentedGeneration_;
  DisplayMode presentedMode_ = DisplayMode::Text;
  BlinkPhase presentedPhase_ = BlinkPhase::Shown;
  Size presentedOutput_;

  // The layout for the output and picture sizes it was made for: the
  // picture's row and column that each row and column of the 4:3 rectangle
  // shows.
  Size laidOutOutput_;
  Size laidOutPicture_;
  Rect shown_;
  std::vector<int> sourceColumns_;
  std::vector<int> sourceRows_;

  // The graphics mode's palette in the surface's format.
  std::array<Uint32, kPaletteSize> colours_{};
  // The text mode as rendered in each blink phase; none in the graphics mode.
  BlinkFrames rendered_;
  const std::vector<std::uint32_t>* textPixels_ = nullptr;
  // Whether the surface's pixels are 0x00RRGGBB as rendered, or must be
  // mapped to `format_`.
  bool sameFormat_ = true;
  const SDL_PixelFormat* format_ = nullptr;
  // The window's rows drawn in a present, for the display.
  std::vector<SDL_Rect> updated_;
};

}  // namespace kestovan::sdl
