#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "platform/screen/picture.h"

struct GifFileType;

namespace kestovan::replay {

struct IndexedImage;

// giflib or the stream failed; what() says why.
class GifWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The animation's canvas: the text mode's 720 x 400, with the graphics
// mode's 320 x 200 doubled to 640 x 400 in the middle, between borders of
// palette entry 0's colour as the VGA's overscan shows it.
inline constexpr int kGifWidth = 720;
inline constexpr int kGifHeight = 400;
inline constexpr int kGraphicsScale = 2;
inline constexpr int kGraphicsLeft = (kGifWidth - kScreenWidth * kGraphicsScale) / 2;

// The picture as the animation shows it: kGifWidth x kGifHeight pixels of
// 0x00RRGGBB, row by row, blinking characters in their shown phase.
std::vector<std::uint32_t> gifCanvas(const Picture& picture);

// For each row of the canvas, the columns from `from` up to `to` where a
// picture may differ from another: none where they are equal.
struct CanvasSpan {
  std::int16_t from = 0;
  std::int16_t to = 0;

  bool empty() const { return from >= to; }
  friend bool operator==(const CanvasSpan&, const CanvasSpan&) = default;
};

class CanvasSpans {
 public:
  void setAll() { spans_.fill({0, kGifWidth}); }
  // Widens the spans of the rows from `top` up to `bottom` to take in the
  // columns from `left` up to `right`.
  void add(int left, int top, int right, int bottom);
  const CanvasSpan& operator[](int y) const { return spans_[static_cast<std::size_t>(y)]; }

 private:
  std::array<CanvasSpan, kGifHeight> spans_{};
};

// A picture as the animation shows it: each pixel of the canvas, row by row,
// as the number of its colour (0x00RRGGBB) in `colours`: the text mode's 16,
// or the graphics mode's palette, whose entry 0 the borders show.
struct NumberedCanvas {
  std::array<std::uint32_t, kPaletteSize> colours{};
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(std::size_t{kGifWidth} * kGifHeight);
};

// An animated GIF that plays in a loop, written to `out` picture by
// picture. A picture that looks like the one before only lengthens it; every
// other picture is stored as the rectangle that changed, with the colours it
// uses and the unchanged pixels transparent, which keeps long runs small.
class GifAnimation {
 public:
  // Writes the file's header. Throws GifWriteError when writing fails, here
  // and in add() and finish().
  explicit GifAnimation(std::ostream& out);
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;
  ~GifAnimation();

  // The picture, shown for the given hundredths of a second; one held longer
  // than a GIF's longest delay, 65535, is held by as many frames of that
  // delay as it takes and one of the rest. The pictures added are one
  // Screen's, in the order it showed them: one of the same generation as the
  // last is taken to be the same picture, and of the rest only the areas
  // changed since the last one's generation (Picture::changes) are looked
  // at, so that a picture that did not change costs nothing.
  void add(const Picture& picture, std::int64_t duration_cs);

  // Writes the last picture and the file's end; nothing may be added after.
  void finish();

 private:
  // The image of the latest picture where it differs from what is shown,
  // kept to be written once its stay is known; what is shown then becomes
  // the latest picture.
  void prepareImage(const CanvasSpans& changed);
  // The prepared image, for pendingDuration_cs_.
  void writePending();
  void writeImage(const IndexedImage& image, int delay_cs);
  void close();

  GifFileType* gif_ = nullptr;
  // What a viewer shows once the prepared image is written, once one is.
  NumberedCanvas shown_;
  bool anythingShown_ = false;
  // The last picture added, and its generation (none before the first),
  // mode and border colour.
  NumberedCanvas latest_;
  std::optional<std::uint64_t> latestGeneration_;
  DisplayMode latestMode_ = DisplayMode::Text;
  std::uint32_t latestBorder_ = 0;
  // The image waiting to learn how long it stays, once one is prepared.
  std::unique_ptr<IndexedImage> pending_;
  std::int64_t pendingDuration_cs_ = 0;
};

}  // namespace kestovan::replay
