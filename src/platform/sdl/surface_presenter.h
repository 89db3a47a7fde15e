#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/screen/picture.h"
#include "platform/screen/picture_render.h"
#include "platform/sdl/picture_layout.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/window_pixels.h"
#include "platform/shared/blink_frames.h"

namespace kestovan::sdl {

// Draws pictures straight into the window's own pixels (window_pixels.h),
// for where the processor draws anyway: each pixel scaled once, by nearest
// neighbour, into the 4:3 rectangle of picture_layout.h, black around it.
// Only the areas that changed since the last present (Picture::changes, and
// what blinks) are drawn and sent to the display, overlapping ones as one
// rectangle where that sends no more pixels, and a present that finds
// nothing changed sends nothing.
class SurfacePresenter final : public Presenter {
 public:
  // Whether the window's surface has pixels of 4 bytes, which this draws.
  static bool drawsIn(SDL_Window* window);

  explicit SurfacePresenter(SDL_Window* window) : pixels_(windowPixels(window)) {}

  // Throws DisplayUnavailable when the window has no pixels to draw in.
  void present(const Picture& picture, BlinkPhase phase, Redraw redraw) override;
  // The window's own pixels are no renderer's.
  void rendererLost(RendererLoss /*loss*/) override {}

 private:
  // The parts of the rendered picture, in its pixels, to draw again since
  // the last present into `changed_`; false when that is all of it.
  bool findChanges(const Picture& picture, BlinkPhase phase);
  // Adds a rectangle of the rendered picture to `changed_`, as one with any
  // it overlaps or touches where their sum is no smaller than both.
  void addChange(Rect rectangle);
  void layOut(Size output, Size pictureSize);
  // The palette, or the text mode's rendered picture, for the surface.
  void prepareColours(const Picture& picture, BlinkPhase phase, const SDL_PixelFormat& format);
  // Draws the part of the 4:3 rectangle that shows `part` of the rendered
  // picture, and notes it for the display.
  void drawPart(const Picture& picture, SDL_Surface& surface, Rect part);
  // Draws the columns from `from` to `to` of a window row of the 4:3
  // rectangle from its row of the rendered picture.
  void drawRow(const Picture& picture, Uint32* windowRow, int pictureRow, int from, int to) const;
  void fillBars(SDL_Surface& surface) const;

  std::unique_ptr<WindowPixels> pixels_;

  // What the window shows.
  std::optional<std::uint64_t> presentedGeneration_;
  DisplayMode presentedMode_ = DisplayMode::Text;
  BlinkPhase presentedPhase_ = BlinkPhase::Shown;
  Size presentedOutput_;

  // The layout for the output and picture sizes it was made for: the
  // picture's row and column that each row and column of the 4:3 rectangle
  // shows, and the first of those that shows each of the picture's.
  Size laidOutOutput_;
  Size laidOutPicture_;
  Rect shown_;
  std::vector<int> sourceColumns_;
  std::vector<int> sourceRows_;
  std::vector<int> firstColumns_;
  std::vector<int> firstRows_;

  // The graphics mode's palette in the surface's format, and the palette
  // and format it was made for.
  std::array<Uint32, kPaletteSize> colours_{};
  std::optional<std::array<Rgb6, kPaletteSize>> colouredPalette_;
  Uint32 colouredFormat_ = SDL_PIXELFORMAT_UNKNOWN;
  // The text mode as rendered in each blink phase; none in the graphics mode.
  BlinkFrames rendered_;
  const std::vector<std::uint32_t>* textPixels_ = nullptr;
  // Whether the surface's pixels are 0x00RRGGBB as rendered, or must be
  // mapped to `format_`.
  bool sameFormat_ = true;
  const SDL_PixelFormat* format_ = nullptr;
  // The rendered picture's rectangles to draw again, and the window's drawn
  // in a present, for the display.
  std::vector<Rect> changed_;
  std::vector<SDL_Rect> updated_;
};

}  // namespace kestovan::sdl
