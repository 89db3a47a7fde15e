#include "platform/sdl/surface_presenter.h"

#include <algorithm>
#include <cstring>

#include "platform/sdl/sdl_handles.h"

namespace kestovan::sdl {

namespace {

// The picture's pixel that the middle of pixel `at` of `shownLength` pixels
// falls on, of `pictureLength`: the same one for every row and column, so
// that drawing a few rows again gives what drawing all of them gives.
std::vector<int> sourcesOf(int shownLength, int pictureLength) {
  std::vector<int> sources(static_cast<std::size_t>(shownLength));
  for (int at = 0; at < shownLength; ++at) {
    sources[static_cast<std::size_t>(at)] =
        static_cast<int>((std::int64_t{2} * at + 1) * pictureLength / (std::int64_t{2} * shownLength));
  }
  return sources;
}

Uint32* surfaceRow(SDL_Surface& surface, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface.pixels) +
                                   static_cast<std::ptrdiff_t>(y) * surface.pitch);
}

// Rows of Picture::rowChanged a rendered row belongs to: one pixel row each
// in the graphics mode, a cell's 16 pixel rows in the text mode.
int renderedRowsPerStamp(const Picture& picture) { return picture.mode == DisplayMode::Text ? kCellHeight : 1; }

// The cell rows (0..24) that look different in the other blink phase: those
// holding a blinking character, and the cursor's.
std::array<bool, kTextRows> blinkingRows(const Picture& picture) {
  std::array<bool, kTextRows> rows{};
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextModeColumns; ++column) {
      if ((picture.cell(row, column).attribute & 0x80) != 0) {
        rows[static_cast<std::size_t>(row - 1)] = true;
        break;
      }
    }
  }
  rows[static_cast<std::size_t>(std::clamp(picture.cursorRow, 1, kTextRows) - 1)] = true;
  return rows;
}

}  // namespace

bool SurfacePresenter::drawsIn(SDL_Window* window) {
  const Uint32 format = SDL_GetWindowPixelFormat(window);
  return format != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(format) == 4 && !SDL_ISPIXELFORMAT_INDEXED(format);
}

void SurfacePresenter::present(const Picture& picture, BlinkPhase phase, Redraw redraw) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) failWithSdlError("cannot draw in the window");
  const Size output{surface->w, surface->h};
  if (pixelCount(output) == 0) return;  // a window folded away to nothing
  const bool whole =
      redraw == Redraw::Whole || !presentedGeneration_ || picture.mode != presentedMode_ || output != presentedOutput_;
  const std::array<bool, kScreenHeight> stamps = changedStamps(picture, phase, whole);
  presentedGeneration_ = picture.generation;
  presentedMode_ = picture.mode;
  presentedPhase_ = phase;
  presentedOutput_ = output;
  if (!whole && std::none_of(stamps.begin(), stamps.end(), [](bool changed) { return changed; })) return;

  layOut(output, {renderedWidth(picture), renderedHeight(picture)});
  prepareColours(picture, phase, *surface->format);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) failWithSdlError("cannot draw in the window");
  if (whole) fillBars(*surface);
  const int rowsPerStamp = renderedRowsPerStamp(picture);
  updated_.clear();
  for (int y = 0; y < shown_.height; ++y) {
    const int pictureRow = sourceRows_[static_cast<std::size_t>(y)];
    if (!stamps[static_cast<std::size_t>(pictureRow / rowsPerStamp)]) continue;
    Uint32* row = surfaceRow(*surface, shown_.y + y) + shown_.x;
    const bool sameAsAbove = !updated_.empty() && updated_.back().y + updated_.back().h == shown_.y + y &&
                             sourceRows_[static_cast<std::size_t>(y - 1)] == pictureRow;
    if (sameAsAbove) {
      std::memcpy(row, surfaceRow(*surface, shown_.y + y - 1) + shown_.x,
                  sizeof(Uint32) * static_cast<std::size_t>(shown_.width));
    } else {
      drawRow(picture, row, pictureRow);
    }
    if (!updated_.empty() && updated_.back().y + updated_.back().h == shown_.y + y) {
      ++updated_.back().h;
    } else {
      updated_.push_back({shown_.x, shown_.y + y, shown_.width, 1});
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) updated_.assign(1, SDL_Rect{0, 0, output.width, output.height});
  if (updated_.empty()) return;
  if (SDL_UpdateWindowSurfaceRects(window_, updated_.data(), static_cast<int>(updated_.size())) != 0) {
    failWithSdlError("cannot show the picture");
  }
}

std::array<bool, kScreenHeight> SurfacePresenter::changedStamps(const Picture& picture, BlinkPhase phase,
                                                                bool whole) const {
  std::array<bool, kScreenHeight> changed{};
  if (whole) {
    changed.fill(true);
    return changed;
  }
  for (std::size_t row = 0; row < changed.size(); ++row) changed[row] = picture.rowChanged[row] > *presentedGeneration_;
  if (picture.mode == DisplayMode::Text && phase != presentedPhase_) {
    const std::array<bool, kTextRows> blinking = blinkingRows(picture);
    for (std::size_t row = 0; row < blinking.size(); ++row) changed[row] = changed[row] || blinking[row];
  }
  return changed;
}

void SurfacePresenter::layOut(Size output, Size pictureSize) {
  if (output == laidOutOutput_ && pictureSize == laidOutPicture_) return;
  shown_ = layoutPicture(output, pictureSize).shown;
  sourceColumns_ = sourcesOf(shown_.width, pictureSize.width);
  sourceRows_ = sourcesOf(shown_.height, pictureSize.height);
  laidOutOutput_ = output;
  laidOutPicture_ = pictureSize;
}

void SurfacePresenter::prepareColours(const Picture& picture, BlinkPhase phase, const SDL_PixelFormat& format) {
  format_ = &format;
  sameFormat_ = format.format == SDL_PIXELFORMAT_RGB888;
  if (picture.mode == DisplayMode::Graphics) {
    // The text mode's pictures are not kept where nothing shows them.
    rendered_.clear();
    for (std::size_t index = 0; index < colours_.size(); ++index) {
      const Uint32 rgb = packedRgb(picture.palette[index]);
      colours_[index] = sameFormat_ ? rgb : SDL_MapRGB(&format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    return;
  }
  textPixels_ = &rendered_.of(picture, phase);
}

void SurfacePresenter::drawRow(const Picture& picture, Uint32* windowRow, int pictureRow) const {
  const auto width = static_cast<std::size_t>(shown_.width);
  if (picture.mode == DisplayMode::Graphics) {
    const std::uint8_t* pixels = &picture.pixels[Picture::pixelIndex(0, pictureRow)];
    for (std::size_t x = 0; x < width; ++x) windowRow[x] = colours_[pixels[sourceColumns_[x]]];
    return;
  }
  const std::uint32_t* pixels = &(*textPixels_)[static_cast<std::size_t>(pictureRow) * kTextPictureWidth];
  for (std::size_t x = 0; x < width; ++x) {
    const std::uint32_t rgb = pixels[sourceColumns_[x]];
    windowRow[x] = sameFormat_ ? rgb : SDL_MapRGB(format_, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
}

void SurfacePresenter::fillBars(SDL_Surface& surface) const {
  const Uint32 black = SDL_MapRGB(surface.format, 0, 0, 0);
  const std::array<SDL_Rect, 4> bars{{
      {0, 0, surface.w, shown_.y},
      {0, shown_.y + shown_.height, surface.w, surface.h - shown_.y - shown_.height},
      {0, shown_.y, shown_.x, shown_.height},
      {shown_.x + shown_.width, shown_.y, surface.w - shown_.x - shown_.width, shown_.height},
  }};
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(&surface, &bar, black);
  }
}

}  // namespace kestovan::sdl
