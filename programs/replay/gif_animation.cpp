#include "programs/replay/gif_animation.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/screen/picture_render.h"

namespace kestovan::replay {

namespace {

static_assert(kTextPictureWidth == kGifWidth && kTextPictureHeight == kGifHeight);
static_assert(kScreenHeight * kGraphicsScale == kGifHeight && kTextRows * kCellHeight == kGifHeight);

constexpr int kLongestDuration_cs = 65535;  // the GIF's delay is a 16-bit field
constexpr std::size_t kLargestColourTable = 256;
constexpr int kColourResolutionBits = 8;
constexpr std::size_t kCanvasPixels = std::size_t{kGifWidth} * kGifHeight;

int writeToStream(GifFileType* gif, const GifByteType* bytes, int length) {
  auto& out = *static_cast<std::ostream*>(gif->UserData);
  out.write(reinterpret_cast<const char*>(bytes), length);
  return out ? length : 0;
}

[[noreturn]] void failWith(int gifError) {
  const char* reason = GifErrorString(gifError);
  throw GifWriteError(reason != nullptr ? reason : "unknown giflib error");
}

void check(GifFileType* gif, int result) {
  if (result == GIF_ERROR) failWith(gif->Error);
}

struct Rectangle {
  int left = 0;
  int top = 0;
  int width = 1;
  int height = 1;
};

std::size_t canvasIndex(int x, int y) { return static_cast<std::size_t>(y) * kGifWidth + static_cast<std::size_t>(x); }

using Canvas = std::vector<std::uint32_t>;

const std::uint32_t* canvasRow(const Canvas& canvas, int y) { return &canvas[canvasIndex(0, y)]; }
std::uint32_t* canvasRow(Canvas& canvas, int y) { return &canvas[canvasIndex(0, y)]; }

// The canvas's spans of the areas changed after `generation`: the whole
// canvas when the picture no longer keeps every change since.
CanvasSpans spansChangedSince(const Picture& picture, std::uint64_t generation) {
  const bool text = picture.mode == DisplayMode::Text;
  const int unitWidth = text ? kCellWidth : kGraphicsScale;
  const int unitHeight = text ? kCellHeight : kGraphicsScale;
  const int left = text ? 0 : kGraphicsLeft;
  CanvasSpans spans;
  const bool kept = picture.changesSince(generation, [&](const PictureArea& area) {
    spans.add(left + area.left * unitWidth, area.top * unitHeight, left + (area.right + 1) * unitWidth,
              (area.bottom + 1) * unitHeight);
  });
  if (!kept) spans.setAll();
  return spans;
}

std::uint32_t borderColour(const Picture& picture) { return packedRgb(picture.palette[0]); }

// Draws the pixels of the spans of the canvas from the picture, and perhaps a
// few others beside them.
void paintSpans(const Picture& picture, const CanvasSpans& spans, Canvas& canvas) {
  if (picture.mode == DisplayMode::Text) {
    for (int row = 1; row <= kTextRows; ++row) {
      const int top = (row - 1) * kCellHeight;
      bool touched = false;
      for (int y = top; y < top + kCellHeight; ++y) touched |= !spans[y].empty();
      if (touched) renderTextRows(picture, BlinkPhase::Shown, row, row, canvas);
    }
    return;
  }
  std::array<std::uint32_t, kPaletteSize> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = packedRgb(picture.palette[i]);
  constexpr int kGraphicsRight = kGraphicsLeft + kScreenWidth * kGraphicsScale;
  for (int y = 0; y < kGifHeight; ++y) {
    const CanvasSpan span = spans[y];
    if (span.empty()) continue;
    std::uint32_t* line = canvasRow(canvas, y);
    for (int x = span.from; x < std::min<int>(span.to, kGraphicsLeft); ++x) line[x] = colours[0];
    for (int x = std::max<int>(span.from, kGraphicsRight); x < span.to; ++x) line[x] = colours[0];
    const std::uint8_t* pixels = &picture.pixels[Picture::pixelIndex(0, y / kGraphicsScale)];
    const int first = (std::max<int>(span.from, kGraphicsLeft) - kGraphicsLeft) / kGraphicsScale;
    const int end = (std::min<int>(span.to, kGraphicsRight) - kGraphicsLeft + kGraphicsScale - 1) / kGraphicsScale;
    std::uint32_t* doubled = line + kGraphicsLeft + static_cast<std::ptrdiff_t>(first) * kGraphicsScale;
    for (int x = first; x < end; ++x, doubled += kGraphicsScale)
      std::fill_n(doubled, kGraphicsScale, colours[pixels[x]]);
  }
}

void copySpans(const Canvas& from, const CanvasSpans& spans, Canvas& to) {
  for (int y = 0; y < kGifHeight; ++y) {
    const CanvasSpan span = spans[y];
    if (!span.empty())
      std::copy(canvasRow(from, y) + span.from, canvasRow(from, y) + span.to, canvasRow(to, y) + span.from);
  }
}

bool sameSpans(const Canvas& a, const Canvas& b, const CanvasSpans& spans) {
  for (int y = 0; y < kGifHeight; ++y) {
    const CanvasSpan span = spans[y];
    if (!span.empty() &&
        !std::equal(canvasRow(a, y) + span.from, canvasRow(a, y) + span.to, canvasRow(b, y) + span.from)) {
      return false;
    }
  }
  return true;
}

// The smallest rectangle holding every pixel that differs between the two
// canvases, which agree outside `spans`, or a single pixel when none does.
Rectangle changedRectangle(const Canvas& shown, const Canvas& next, const CanvasSpans& spans) {
  int left = kGifWidth;
  int right = -1;
  int top = kGifHeight;
  int bottom = -1;
  for (int y = 0; y < kGifHeight; ++y) {
    const CanvasSpan span = spans[y];
    const std::uint32_t* was = canvasRow(shown, y);
    const std::uint32_t* now = canvasRow(next, y);
    int first = span.from;
    while (first < span.to && was[first] == now[first]) ++first;
    if (first >= span.to) continue;
    int last = span.to - 1;
    while (was[last] == now[last]) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y;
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

// The colours of an image, numbered in the order they are first met: an
// open-addressed table, since every pixel of a changed rectangle looks its
// colour up.
class ColourNumbers {
 public:
  // The colour's number, a new one for a colour not met yet; nothing when a
  // new colour would take more than `limit` numbers.
  std::optional<GifPixelType> numberOf(std::uint32_t colour, std::size_t limit) {
    if (colour == lastColour_) return lastNumber_;
    std::size_t slot = (colour * kFibonacciMultiplier) >> kShift;
    while (slots_[slot].colour != kEmpty && slots_[slot].colour != colour) slot = (slot + 1) % kSlots;
    if (slots_[slot].colour == kEmpty) {
      if (count_ == limit) return std::nullopt;
      slots_[slot] = {colour, static_cast<GifPixelType>(count_++)};
    }
    lastColour_ = colour;
    lastNumber_ = slots_[slot].number;
    return lastNumber_;
  }

  // Numbers from `count` on, those below it taken already.
  explicit ColourNumbers(std::size_t count) : count_(count) {}

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;  // no colour of 0x00RRGGBB
  static constexpr std::size_t kSlots = 1024;          // four for each colour at most
  static constexpr int kShift = 32 - 10;
  static constexpr std::uint32_t kFibonacciMultiplier = 2654435769U;
  struct Slot {
    std::uint32_t colour = kEmpty;
    GifPixelType number = 0;
  };
  std::array<Slot, kSlots> slots_{};
  std::size_t count_;
  std::uint32_t lastColour_ = kEmpty;
  GifPixelType lastNumber_ = 0;
};

// The rectangle of `next` in indices of a table of the colours it uses; with
// transparency, index 0 stands for the pixels left as they are shown, which
// are all those outside `spans`. False when the colours do not fit into one
// table.
bool indexImage(const Canvas& shown, const Canvas& next, Rectangle box, const CanvasSpans& spans,
                Transparency transparency, IndexedImage& image) {
  image.colours.clear();
  image.indices.clear();
  image.transparentIndex = NO_TRANSPARENT_COLOR;
  if (transparency == Transparency::UnchangedPixels) {
    image.transparentIndex = 0;
    image.colours.push_back({0, 0, 0});
  }
  ColourNumbers numbers(image.colours.size());
  const auto width = static_cast<std::size_t>(box.width);
  image.indices.assign(width * static_cast<std::size_t>(box.height), 0);
  for (int y = box.top; y < box.top + box.height; ++y) {
    // Every pixel, or those of the span.
    int from = box.left;
    int to = box.left + box.width;
    if (transparency == Transparency::UnchangedPixels) {
      from = std::max<int>(from, spans[y].from);
      to = std::min<int>(to, spans[y].to);
    }
    const std::uint32_t* was = canvasRow(shown, y);
    const std::uint32_t* now = canvasRow(next, y);
    GifPixelType* indices = &image.indices[static_cast<std::size_t>(y - box.top) * width] - box.left;
    for (int x = from; x < to; ++x) {
      if (transparency == Transparency::UnchangedPixels && was[x] == now[x]) continue;
      const std::optional<GifPixelType> number = numbers.numberOf(now[x], kLargestColourTable);
      if (!number) return false;
      if (*number == image.colours.size()) {
        image.colours.push_back({static_cast<GifByteType>(now[x] >> 16), static_cast<GifByteType>(now[x] >> 8),
                                 static_cast<GifByteType>(now[x])});
      }
      indices[x] = *number;
    }
  }
  // A GIF colour table has 2, 4, ..., 256 entries.
  image.colours.resize(std::max<std::size_t>(2, std::bit_ceil(image.colours.size())));
  return true;
}

IndexedImage imageOfChange(const Canvas& shown, bool anythingShown, const Canvas& next, Rectangle box,
                           const CanvasSpans& spans) {
  IndexedImage image;
  if (anythingShown && indexImage(shown, next, box, spans, Transparency::UnchangedPixels, image)) return image;
  // Every canvas comes from one picture, so it never has more than 256 colours.
  if (indexImage(shown, next, box, spans, Transparency::None, image)) return image;
  throw std::logic_error("a GIF canvas with more than 256 colours");
}

struct ColourMapDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

}  // namespace

void CanvasSpans::add(int left, int top, int right, int bottom) {
  left = std::max(left, 0);
  right = std::min(right, kGifWidth);
  if (left >= right) return;
  for (int y = std::max(top, 0); y < std::min(bottom, kGifHeight); ++y) {
    CanvasSpan& span = spans_[static_cast<std::size_t>(y)];
    span = span.empty() ? CanvasSpan{static_cast<std::int16_t>(left), static_cast<std::int16_t>(right)}
                        : CanvasSpan{static_cast<std::int16_t>(std::min<int>(span.from, left)),
                                     static_cast<std::int16_t>(std::max<int>(span.to, right))};
  }
}

std::vector<std::uint32_t> gifCanvas(const Picture& picture) {
  Canvas canvas(kCanvasPixels);
  CanvasSpans all;
  all.setAll();
  paintSpans(picture, all, canvas);
  return canvas;
}

GifAnimation::GifAnimation(std::ostream& out) : shown_(kCanvasPixels), pending_(kCanvasPixels), latest_(kCanvasPixels) {
  int error = 0;
  gif_ = EGifOpen(&out, writeToStream, &error);
  if (gif_ == nullptr) failWith(error);
  try {
    EGifSetGifVersion(gif_, true);
    check(gif_, EGifPutScreenDesc(gif_, kGifWidth, kGifHeight, kColourResolutionBits, 0, nullptr));
    // The application block that makes viewers play the animation in a loop.
    constexpr std::array<GifByteType, 3> kLoopForever{1, 0, 0};
    check(gif_, EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
    check(gif_, EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0"));
    check(gif_, EGifPutExtensionBlock(gif_, kLoopForever.size(), kLoopForever.data()));
    check(gif_, EGifPutExtensionTrailer(gif_));
  } catch (...) {
    close();
    throw;
  }
}

GifAnimation::~GifAnimation() { close(); }

void GifAnimation::add(const Picture& picture, std::int64_t duration_cs) {
  if (gif_ == nullptr) throw std::logic_error("a picture added to a finished GIF");
  duration_cs = std::max<std::int64_t>(duration_cs, 0);
  const bool first = !latestGeneration_;
  if (!first && picture.generation == *latestGeneration_) {
    pendingDuration_cs_ += duration_cs;
    return;
  }
  // The borders show palette entry 0, which a change of the picture's pixels
  // does not touch.
  CanvasSpans changed;
  if (first || picture.mode != latestMode_ ||
      (picture.mode == DisplayMode::Graphics && borderColour(picture) != latestBorder_)) {
    changed.setAll();
  } else {
    changed = spansChangedSince(picture, *latestGeneration_);
  }
  paintSpans(picture, changed, latest_);
  latestGeneration_ = picture.generation;
  latestMode_ = picture.mode;
  latestBorder_ = borderColour(picture);
  if (!first && sameSpans(latest_, pending_, changed)) {
    pendingDuration_cs_ += duration_cs;
    return;
  }
  if (!first) writePending();
  copySpans(latest_, changed, pending_);
  pendingSpans_ = changed;
  pendingDuration_cs_ = duration_cs;
}

void GifAnimation::finish() {
  if (gif_ == nullptr) return;
  if (latestGeneration_) writePending();
  int error = 0;
  const int closed = EGifCloseFile(gif_, &error);
  gif_ = nullptr;
  if (closed == GIF_ERROR) failWith(error);
}

void GifAnimation::writePending() {
  std::int64_t left_cs = pendingDuration_cs_;
  do {
    const auto delay_cs = static_cast<int>(std::min<std::int64_t>(left_cs, kLongestDuration_cs));
    writeImage(delay_cs);
    left_cs -= delay_cs;
  } while (left_cs > 0);
}

void GifAnimation::writeImage(int delay_cs) {
  const Rectangle box =
      anythingShown_ ? changedRectangle(shown_, pending_, pendingSpans_) : Rectangle{0, 0, kGifWidth, kGifHeight};
  IndexedImage image = imageOfChange(shown_, anythingShown_, pending_, box, pendingSpans_);

  const GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay_cs, image.transparentIndex};
  std::array<GifByteType, 4> controlBytes{};
  const std::size_t controlLength = EGifGCBToExtension(&control, controlBytes.data());
  check(gif_, EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(controlLength), controlBytes.data()));

  const std::unique_ptr<ColorMapObject, ColourMapDeleter> colourMap(
      GifMakeMapObject(static_cast<int>(image.colours.size()), image.colours.data()));
  if (colourMap == nullptr) failWith(E_GIF_ERR_NOT_ENOUGH_MEM);
  check(gif_, EGifPutImageDesc(gif_, box.left, box.top, box.width, box.height, false, colourMap.get()));
  for (int row = 0; row < box.height; ++row) {
    check(gif_, EGifPutLine(gif_, &image.indices[static_cast<std::size_t>(row) * static_cast<std::size_t>(box.width)],
                            box.width));
  }
  copySpans(pending_, pendingSpans_, shown_);
  pendingSpans_.clear();
  anythingShown_ = true;
}

void GifAnimation::close() {
  if (gif_ == nullptr) return;
  int error = 0;
  EGifCloseFile(gif_, &error);
  gif_ = nullptr;
}

}  // namespace kestovan::replay
