/*
 * Scales a picture into the window's surface by nearest neighbour and sends only the rectangles it
 * drew. Each present first compares the picture with what was last presented, then brings the
 * layout tables and colours up to date, and draws last, since drawPart and drawRow read those
 * without checking them. Rectangles in changed_ are in the rendered picture's pixels and those in
 * updated_ in the window's; drawPart turns the one into the other.
 */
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
    // Doubling both sides keeps the half pixel of the middle in whole numbers, and 64 bits keep
    // the product from overflowing. A picture of 2 pixels shown on 3 gives 2/6, 6/6 and 10/6, so
    // 0, 1, 1. The result stays below pictureLength, because 2 * at + 1 is less than 2 *
    // shownLength.
    sources[static_cast<std::size_t>(at)] =
        static_cast<int>((std::int64_t{2} * at + 1) * pictureLength / (std::int64_t{2} * shownLength));
  }
  return sources;
}

// The pitch counts bytes and may exceed the width's, so the step to the row is made before the
// cast to whole pixels.
Uint32* surfaceRow(SDL_Surface& surface, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface.pixels) +
                                   static_cast<std::ptrdiff_t>(y) * surface.pitch);
}

// What looks different in the other blink phase, in cells: on each row, the
// cells from its first blinking character to its last, and the cursor's.
std::vector<PictureArea> blinkingAreas(const Picture& picture) {
  std::vector<PictureArea> areas;
  for (int row = 1; row <= kTextRows; ++row) {
    int first = 0;
    int last = -1;
    for (int column = 1; column <= kTextModeColumns; ++column) {
      // Bit 7 of the attribute marks a blinking character. Steady cells between two blinking ones
      // are taken along, which keeps it to one area a row.
      if ((picture.cell(row, column).attribute & 0x80) == 0) continue;
      if (last < 0) first = column;
      last = column;
    }
    if (last > 0) {
      areas.push_back({static_cast<std::int16_t>(first - 1), static_cast<std::int16_t>(row - 1),
                       static_cast<std::int16_t>(last - 1), static_cast<std::int16_t>(row - 1)});
    }
  }
  // A cursor outside the text counts as in the nearest cell, so the area never leaves the picture.
  const auto cursorRow = static_cast<std::int16_t>(std::clamp(picture.cursorRow, 1, kTextRows) - 1);
  const auto cursorColumn = static_cast<std::int16_t>(std::clamp(picture.cursorColumn, 1, kTextModeColumns) - 1);
  areas.push_back({cursorColumn, cursorRow, cursorColumn, cursorRow});
  return areas;
}

std::int64_t areaOf(Rect rectangle) { return std::int64_t{rectangle.width} * rectangle.height; }

Rect boundsOf(Rect a, Rect b) {
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  return {left, top, std::max(a.x + a.width, b.x + b.width) - left, std::max(a.y + a.height, b.y + b.height) - top};
}

// A shared edge or corner is enough: rectangles at x 0 and x 8, both 8 wide, touch because 8 <= 8.
bool overlapOrTouch(Rect a, Rect b) {
  return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

// For each of the picture's columns (or rows), and one beyond the last, the
// first of the 4:3 rectangle's that shows it or one beyond it.
std::vector<int> firstsShowing(const std::vector<int>& sources, int pictureLength) {
  // The binary search relies on the sources never decreasing. Sources 0, 1, 1 of a 2 pixel picture
  // give 0, 1, 3, so pixel 1 is shown from 1 up to but not including 3. In a shrunken picture two
  // neighbouring entries can be equal, and that pixel is then shown nowhere.
  std::vector<int> firsts(static_cast<std::size_t>(pictureLength) + 1);
  for (int at = 0; at <= pictureLength; ++at) {
    firsts[static_cast<std::size_t>(at)] =
        static_cast<int>(std::lower_bound(sources.begin(), sources.end(), at) - sources.begin());
  }
  return firsts;
}

}  // namespace

bool SurfacePresenter::drawsIn(SDL_Window* window) {
  const Uint32 format = SDL_GetWindowPixelFormat(window);
  return format != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(format) == 4 && !SDL_ISPIXELFORMAT_INDEXED(format);
}

void SurfacePresenter::present(const Picture& picture, BlinkPhase phase, Redraw redraw) {
  SDL_Surface* surface = &pixels_->surface();
  const Size output{surface->w, surface->h};
  if (pixelCount(output) == 0) return;  // a window folded away to nothing
  const Size pictureSize{renderedWidth(picture), renderedHeight(picture)};
  const bool whole =
      redraw == Redraw::Whole || !presentedGeneration_ || picture.mode != presentedMode_ || output != presentedOutput_;
  // findChanges reads the generation and phase of the last present, so it runs only when there was
  // one, and before the lines below overwrite them.
  const bool everything = whole || !findChanges(picture, phase);
  presentedGeneration_ = picture.generation;
  presentedMode_ = picture.mode;
  presentedPhase_ = phase;
  presentedOutput_ = output;
  if (!everything && changed_.empty()) return;

  layOut(output, pictureSize);
  prepareColours(picture, phase, *surface->format);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) failWithSdlError("cannot draw in the window");
  // The bars still stand from an earlier present unless the whole window is drawn, even when all
  // of the picture is.
  if (whole) fillBars(*surface);
  updated_.clear();
  if (everything) {
    drawPart(picture, *surface, {0, 0, pictureSize.width, pictureSize.height});
  } else {
    for (const Rect& part : changed_) drawPart(picture, *surface, part);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  // drawPart noted only the picture's rectangle, but the bars were filled too, so the full window
  // takes its place.
  if (whole) updated_.assign(1, SDL_Rect{0, 0, output.width, output.height});
  if (!updated_.empty()) pixels_->send(updated_);
}

bool SurfacePresenter::findChanges(const Picture& picture, BlinkPhase phase) {
  changed_.clear();
  const bool text = picture.mode == DisplayMode::Text;
  const int unitWidth = text ? kCellWidth : 1;
  const int unitHeight = text ? kCellHeight : 1;
  const auto addArea = [&](const PictureArea& area) {
    // The area's right and bottom are inclusive, hence the 1 added: columns 2 to 4 become 3 units
    // wide.
    addChange({area.left * unitWidth, area.top * unitHeight, (area.right - area.left + 1) * unitWidth,
               (area.bottom - area.top + 1) * unitHeight});
  };
  if (!picture.changesSince(*presentedGeneration_, addArea)) return false;
  if (text && phase != presentedPhase_) {
    for (const PictureArea& area : blinkingAreas(picture)) addArea(area);
  }
  return true;
}

// Two 8 x 16 cells side by side join, as 16 x 16 is just their sum of 256; placed corner to corner
// they stay apart, as their bounds would take 512. Starting over after a merge comes to an end,
// because each merge removes an entry.
void SurfacePresenter::addChange(Rect rectangle) {
  for (std::size_t i = 0; i < changed_.size();) {
    const Rect both = boundsOf(rectangle, changed_[i]);
    if (overlapOrTouch(rectangle, changed_[i]) && areaOf(both) <= areaOf(rectangle) + areaOf(changed_[i])) {
      // The larger rectangle may reach some already passed.
      rectangle = both;
      changed_.erase(changed_.begin() + static_cast<std::ptrdiff_t>(i));
      i = 0;
    } else {
      ++i;
    }
  }
  changed_.push_back(rectangle);
}

void SurfacePresenter::layOut(Size output, Size pictureSize) {
  if (output == laidOutOutput_ && pictureSize == laidOutPicture_) return;
  shown_ = layoutPicture(output, pictureSize).shown;
  // The sources come before the firsts, which are searched out of them.
  sourceColumns_ = sourcesOf(shown_.width, pictureSize.width);
  sourceRows_ = sourcesOf(shown_.height, pictureSize.height);
  firstColumns_ = firstsShowing(sourceColumns_, pictureSize.width);
  firstRows_ = firstsShowing(sourceRows_, pictureSize.height);
  laidOutOutput_ = output;
  laidOutPicture_ = pictureSize;
}

void SurfacePresenter::prepareColours(const Picture& picture, BlinkPhase phase, const SDL_PixelFormat& format) {
  // Taken again at each present, as the surface may have been replaced since.
  format_ = &format;
  sameFormat_ = format.format == SDL_PIXELFORMAT_RGB888;
  if (picture.mode == DisplayMode::Graphics) {
    // The text mode's pictures are not kept where nothing shows them.
    rendered_.clear();
    // Compared as bytes: entry by entry takes a few instructions a byte.
    if (colouredPalette_ &&
        std::memcmp(colouredPalette_->data(), picture.palette.data(), sizeof picture.palette) == 0 &&
        colouredFormat_ == format.format) {
      return;
    }
    colouredPalette_ = picture.palette;
    colouredFormat_ = format.format;
    // Mapping the palette once here leaves drawRow a single lookup for each pixel.
    for (std::size_t index = 0; index < colours_.size(); ++index) {
      const Uint32 rgb = packedRgb(picture.palette[index]);
      colours_[index] = sameFormat_ ? rgb : SDL_MapRGB(&format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    return;
  }
  // Points into rendered_, which a graphics present clears; drawRow follows it only in the text
  // mode, after it has been set here again.
  textPixels_ = &rendered_.of(picture, phase);
}

void SurfacePresenter::drawPart(const Picture& picture, SDL_Surface& surface, Rect part) {
  const auto firstShowing = [](const std::vector<int>& firsts, int at) { return firsts[static_cast<std::size_t>(at)]; };
  const int left = firstShowing(firstColumns_, part.x);
  // One beyond the part's last column, which the extra entry of the table allows even at the
  // picture's right edge.
  const int right = firstShowing(firstColumns_, part.x + part.width);
  const int top = firstShowing(firstRows_, part.y);
  const int bottom = firstShowing(firstRows_, part.y + part.height);
  if (left == right || top == bottom) return;  // no pixel of the window shows it
  for (int y = top; y < bottom; ++y) {
    Uint32* row = surfaceRow(surface, shown_.y + y) + shown_.x;
    const int pictureRow = sourceRows_[static_cast<std::size_t>(y)];
    // When the picture is enlarged, neighbouring window rows often show the same picture row, and
    // copying spares the scaling. The first row has none above it in this part to copy.
    if (y > top && sourceRows_[static_cast<std::size_t>(y - 1)] == pictureRow) {
      const Uint32* above = surfaceRow(surface, shown_.y + y - 1) + shown_.x;
      std::memcpy(row + left, above + left, sizeof(Uint32) * static_cast<std::size_t>(right - left));
    } else {
      drawRow(picture, row, pictureRow, left, right);
    }
  }
  updated_.push_back({shown_.x + left, shown_.y + top, right - left, bottom - top});
}

void SurfacePresenter::drawRow(const Picture& picture, Uint32* windowRow, int pictureRow, int from, int to) const {
  const auto first = static_cast<std::size_t>(from);
  const auto end = static_cast<std::size_t>(to);
  if (picture.mode == DisplayMode::Graphics) {
    const std::uint8_t* pixels = &picture.pixels[Picture::pixelIndex(0, pictureRow)];
    for (std::size_t x = first; x < end; ++x) windowRow[x] = colours_[pixels[sourceColumns_[x]]];
    return;
  }
  const std::uint32_t* pixels = &(*textPixels_)[static_cast<std::size_t>(pictureRow) * kTextPictureWidth];
  for (std::size_t x = first; x < end; ++x) {
    const std::uint32_t rgb = pixels[sourceColumns_[x]];
    windowRow[x] = sameFormat_ ? rgb : SDL_MapRGB(format_, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
}

// The top and bottom bars take the full width and the side bars only the height between them, so
// no pixel is filled twice.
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
