/*
 * Writes pictures as an animated GIF through giflib, storing only what changes from one to the
 * next. Each picture is drawn on a canvas of fixed size and held back as pending, so that equal
 * pictures in a row become one image with a longer delay. When a different one comes, or at the
 * end, the pending canvas is compared with the one last written, and the changed rectangle goes
 * out with its own colour table. The last picture is written only by finish(); destroying the
 * object without it closes the file and drops that picture.
 */
#include "programs/replay/gif_animation.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/screen/picture_render.h"

namespace kestovan::replay {

namespace {

// gifCanvas renders text pictures straight into the canvas and scales graphics rows to fill its
// height, so these sizes must agree.
static_assert(kTextPictureWidth == kGifWidth && kTextPictureHeight == kGifHeight);
static_assert(kScreenHeight * kGraphicsScale == kGifHeight);

constexpr int kLongestDuration_cs = 65535;  // the GIF's delay is a 16-bit field
constexpr std::size_t kLargestColourTable = 256;
constexpr int kColourResolutionBits = 8;

// giflib's write callback. A count other than `length` tells giflib that the write failed, so a
// bad stream surfaces as a GIF error in check().
int writeToStream(GifFileType* gif, const GifByteType* bytes, int length) {
  auto& out = *static_cast<std::ostream*>(gif->UserData);
  out.write(reinterpret_cast<const char*>(bytes), length);
  return out ? length : 0;
}

// GifErrorString returns null for codes it does not know.
[[noreturn]] void failWith(int gifError) {
  const char* reason = GifErrorString(gifError);
  throw GifWriteError(reason != nullptr ? reason : "unknown giflib error");
}

void check(GifFileType* gif, int result) {
  if (result == GIF_ERROR) failWith(gif->Error);
}

// The default is one pixel, the smallest image that can be stored when nothing has changed.
struct Rectangle {
  int left = 0;
  int top = 0;
  int width = 1;
  int height = 1;
};

std::size_t canvasIndex(int x, int y) { return static_cast<std::size_t>(y) * kGifWidth + static_cast<std::size_t>(x); }

// The smallest rectangle holding every pixel that differs between the two
// canvases (the whole canvas when nothing is shown yet), or a single pixel
// when none does.
Rectangle changedRectangle(const std::vector<std::uint32_t>& shown, const std::vector<std::uint32_t>& next) {
  if (shown.empty()) return {0, 0, kGifWidth, kGifHeight};
  // The bounds start inside out, so the first differing pixel sets all four. Changes at x = 10 and
  // x = 14 in row 3 alone give {10, 3, 5, 1}.
  int left = kGifWidth;
  int right = -1;
  int top = kGifHeight;
  int bottom = -1;
  for (int y = 0; y < kGifHeight; ++y) {
    for (int x = 0; x < kGifWidth; ++x) {
      if (shown[canvasIndex(x, y)] == next[canvasIndex(x, y)]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      // Rows are visited downwards, so the latest one is the lowest.
      bottom = y;
    }
  }
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

enum class Transparency : std::uint8_t { None, UnchangedPixels };

// One stored image: a rectangle of colour-table indices.
struct IndexedImage {
  std::vector<GifColorType> colours;
  int transparentIndex = NO_TRANSPARENT_COLOR;
  std::vector<GifPixelType> indices;  // row by row
};

// The rectangle of `next` in indices of a table of the colours it uses; with
// transparency, index 0 stands for the pixels left as they are shown. Nothing
// when the colours do not fit into one table.
std::optional<IndexedImage> indexedImage(const std::vector<std::uint32_t>& shown,
                                         const std::vector<std::uint32_t>& next, Rectangle box,
                                         Transparency transparency) {
  IndexedImage image;
  if (transparency == Transparency::UnchangedPixels) {
    image.transparentIndex = 0;
    // Takes up entry 0, so that real colours start at index 1; its own colour is not drawn.
    image.colours.push_back({0, 0, 0});
  }
  std::unordered_map<std::uint32_t, GifPixelType> indexOfColour;
  image.indices.reserve(static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height));
  for (int y = box.top; y < box.top + box.height; ++y) {
    for (int x = box.left; x < box.left + box.width; ++x) {
      const std::uint32_t colour = next[canvasIndex(x, y)];
      if (transparency == Transparency::UnchangedPixels && shown[canvasIndex(x, y)] == colour) {
        image.indices.push_back(0);
        continue;
      }
      // A new colour gets the index of the table's next free entry. With 256 entries taken the
      // cast wraps to 0, but the function returns before that index is used.
      const auto [entry, isNew] = indexOfColour.try_emplace(colour, static_cast<GifPixelType>(image.colours.size()));
      if (isNew) {
        if (image.colours.size() == kLargestColourTable) return std::nullopt;
        image.colours.push_back({static_cast<GifByteType>(colour >> 16), static_cast<GifByteType>(colour >> 8),
                                 static_cast<GifByteType>(colour)});
      }
      image.indices.push_back(entry->second);
    }
  }
  // A GIF colour table has 2, 4, ..., 256 entries.
  image.colours.resize(std::max<std::size_t>(2, std::bit_ceil(image.colours.size())));
  return image;
}

// Transparency costs one entry: 256 changed colours would need 257, so the rectangle is then
// stored again with its pixels in full. The first image has no canvas to show through and skips
// the attempt.
IndexedImage imageOfChange(const std::vector<std::uint32_t>& shown, const std::vector<std::uint32_t>& next,
                           Rectangle box) {
  if (!shown.empty()) {
    if (auto image = indexedImage(shown, next, box, Transparency::UnchangedPixels)) return std::move(*image);
  }
  // Every canvas comes from one picture, so it never has more than 256 colours.
  if (auto image = indexedImage(shown, next, box, Transparency::None)) return std::move(*image);
  throw std::logic_error("a GIF canvas with more than 256 colours");
}

struct ColourMapDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

}  // namespace

std::vector<std::uint32_t> gifCanvas(const Picture& picture) {
  std::vector<std::uint32_t> canvas(static_cast<std::size_t>(kGifWidth * kGifHeight));
  if (picture.mode == DisplayMode::Text) {
    // Blinking text is drawn in its shown phase, so blinking alone never makes two canvases
    // differ.
    renderPicture(picture, BlinkPhase::Shown, canvas);
    return canvas;
  }
  std::vector<std::uint32_t> screen(kPixelCount);
  renderPicture(picture, BlinkPhase::Shown, screen);
  // Palette entry 0 fills the canvas first and remains as the border beside the graphics screen.
  std::ranges::fill(canvas, packedRgb(picture.palette[0]));
  for (int y = 0; y < kGifHeight; ++y) {
    for (int x = 0; x < kScreenWidth * kGraphicsScale; ++x) {
      // Integer division repeats each screen pixel kGraphicsScale times across and down.
      canvas[canvasIndex(kGraphicsLeft + x, y)] = screen[static_cast<std::size_t>(y / kGraphicsScale) * kScreenWidth +
                                                         static_cast<std::size_t>(x / kGraphicsScale)];
    }
  }
  return canvas;
}

GifAnimation::GifAnimation(std::ostream& out) {
  int error = 0;
  gif_ = EGifOpen(&out, writeToStream, &error);
  if (gif_ == nullptr) failWith(error);
  try {
    // The extension blocks for looping, delay and transparency belong to GIF89a, which `true`
    // selects.
    EGifSetGifVersion(gif_, true);
    // No global colour table is given, so each image has to bring its own.
    check(gif_, EGifPutScreenDesc(gif_, kGifWidth, kGifHeight, kColourResolutionBits, 0, nullptr));
    // The application block that makes viewers play the animation in a loop.
    constexpr std::array<GifByteType, 3> kLoopForever{1, 0, 0};
    check(gif_, EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
    check(gif_, EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0"));
    check(gif_, EGifPutExtensionBlock(gif_, kLoopForever.size(), kLoopForever.data()));
    check(gif_, EGifPutExtensionTrailer(gif_));
  } catch (...) {
    // The destructor does not run when a constructor throws, so the handle is released here.
    close();
    throw;
  }
}

GifAnimation::~GifAnimation() { close(); }

void GifAnimation::add(const Picture& picture, int duration_cs) {
  if (gif_ == nullptr) throw std::logic_error("a picture added to a finished GIF");
  duration_cs = std::clamp(duration_cs, 0, kLongestDuration_cs);
  std::vector<std::uint32_t> canvas = gifCanvas(picture);
  // Two equal pictures of 5 and 7 hundredths become one of 12. When the sum would pass the 16-bit
  // limit, the picture is started again, and its second image is the single unchanged pixel.
  if (canvas == pending_ && pendingDuration_cs_ + duration_cs <= kLongestDuration_cs) {
    pendingDuration_cs_ += duration_cs;
    return;
  }
  writePending();
  pending_ = std::move(canvas);
  pendingDuration_cs_ = duration_cs;
}

// A second call does nothing. If writePending throws, the handle stays open for the destructor to
// close.
void GifAnimation::finish() {
  if (gif_ == nullptr) return;
  writePending();
  int error = 0;
  const int closed = EGifCloseFile(gif_, &error);
  // Cleared before the result is looked at, so that the destructor does not close the handle again
  // after a failure.
  gif_ = nullptr;
  if (closed == GIF_ERROR) failWith(error);
}

void GifAnimation::writePending() {
  // Nothing is pending when no picture was ever added.
  if (pending_.empty()) return;
  const Rectangle box = changedRectangle(shown_, pending_);
  IndexedImage image = imageOfChange(shown_, pending_, box);

  // DISPOSE_DO_NOT leaves the image on screen, which is what lets the next one hold just a
  // rectangle; shown_ mirrors that screen.
  const GraphicsControlBlock control{DISPOSE_DO_NOT, false, pendingDuration_cs_, image.transparentIndex};
  std::array<GifByteType, 4> controlBytes{};
  const std::size_t controlLength = EGifGCBToExtension(&control, controlBytes.data());
  // The control block applies to the image that follows it, so it goes out before the image
  // descriptor.
  check(gif_, EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(controlLength), controlBytes.data()));

  const std::unique_ptr<ColorMapObject, ColourMapDeleter> colourMap(
      GifMakeMapObject(static_cast<int>(image.colours.size()), image.colours.data()));
  // GifMakeMapObject also returns null for a count that is no power of two; indexedImage has
  // already rounded it up.
  if (colourMap == nullptr) failWith(E_GIF_ERR_NOT_ENOUGH_MEM);
  check(gif_, EGifPutImageDesc(gif_, box.left, box.top, box.width, box.height, false, colourMap.get()));
  for (int row = 0; row < box.height; ++row) {
    check(gif_, EGifPutLine(gif_, &image.indices[static_cast<std::size_t>(row) * static_cast<std::size_t>(box.width)],
                            box.width));
  }
  // What was written becomes the base of the next comparison. A moved-from vector has no promised
  // contents, so it is cleared to mark that nothing is pending.
  shown_ = std::move(pending_);
  pending_.clear();
}

// Ignores a close error because it runs in the destructor and during another exception; finish()
// is the way to learn of one.
void GifAnimation::close() {
  if (gif_ == nullptr) return;
  int error = 0;
  EGifCloseFile(gif_, &error);
  gif_ = nullptr;
}

}  // namespace kestovan::replay
