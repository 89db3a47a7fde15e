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

// The default is one pixel, the smallest image that can be stored when nothing has changed.
struct Rectangle {
  int left = 0;
  int top = 0;
  int width = 1;
  int height = 1;
};

// One stored image: a rectangle of the canvas in indices of its colour table.
struct IndexedImage {
  Rectangle box;
  std::vector<GifColorType> colours;
  int transparentIndex = NO_TRANSPARENT_COLOR;
  std::vector<GifPixelType> indices;  // row by row
};

namespace {

static_assert(kTextPictureWidth == kGifWidth && kTextPictureHeight == kGifHeight);
static_assert(kScreenHeight * kGraphicsScale == kGifHeight && kTextRows * kCellHeight == kGifHeight);

constexpr int kLongestDuration_cs = 65535;  // the GIF's delay is a 16-bit field
constexpr std::size_t kLargestColourTable = 256;
constexpr int kColourResolutionBits = 8;
constexpr std::size_t kCanvasPixels = std::size_t{kGifWidth} * kGifHeight;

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

std::size_t canvasIndex(int x, int y) { return static_cast<std::size_t>(y) * kGifWidth + static_cast<std::size_t>(x); }

const std::uint8_t* canvasRow(const NumberedCanvas& canvas, int y) { return &canvas.pixels[canvasIndex(0, y)]; }
std::uint8_t* canvasRow(NumberedCanvas& canvas, int y) { return &canvas.pixels[canvasIndex(0, y)]; }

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

// The colours the picture's pixels are numbers of.
std::array<std::uint32_t, kPaletteSize> coloursOf(const Picture& picture) {
  std::array<std::uint32_t, kPaletteSize> colours{};
  if (picture.mode == DisplayMode::Text) {
    std::transform(textModeColours().begin(), textModeColours().end(), colours.begin(), packedRgb);
  } else {
    std::transform(picture.palette.begin(), picture.palette.end(), colours.begin(), packedRgb);
  }
  return colours;
}

// Draws the pixels of the spans of the canvas from the picture, and perhaps a
// few others beside them, and takes the picture's colours.
void paintSpans(const Picture& picture, const CanvasSpans& spans, NumberedCanvas& canvas) {
  canvas.colours = coloursOf(picture);
  if (picture.mode == DisplayMode::Text) {
    for (int row = 1; row <= kTextRows; ++row) {
      const int top = (row - 1) * kCellHeight;
      bool touched = false;
      for (int y = top; y < top + kCellHeight; ++y) touched |= !spans[y].empty();
      if (touched) renderTextColourNumbers(picture, BlinkPhase::Shown, row, row, canvas.pixels);
    }
    return;
  }
  constexpr int kGraphicsRight = kGraphicsLeft + kScreenWidth * kGraphicsScale;
  constexpr std::uint8_t kBorder = 0;  // the palette entry the borders show
  for (int y = 0; y < kGifHeight; ++y) {
    const CanvasSpan span = spans[y];
    if (span.empty()) continue;
    std::uint8_t* line = canvasRow(canvas, y);
    // The second row of a doubled one is the first again.
    if (y % kGraphicsScale != 0 && span == spans[y - 1]) {
      std::copy(line - kGifWidth + span.from, line - kGifWidth + span.to, line + span.from);
      continue;
    }
    for (int x = span.from; x < std::min<int>(span.to, kGraphicsLeft); ++x) line[x] = kBorder;
    for (int x = std::max<int>(span.from, kGraphicsRight); x < span.to; ++x) line[x] = kBorder;
    const std::uint8_t* pixels = &picture.pixels[Picture::pixelIndex(0, y / kGraphicsScale)];
    const int first = (std::max<int>(span.from, kGraphicsLeft) - kGraphicsLeft) / kGraphicsScale;
    const int end = (std::min<int>(span.to, kGraphicsRight) - kGraphicsLeft + kGraphicsScale - 1) / kGraphicsScale;
    std::uint8_t* doubled = line + kGraphicsLeft + static_cast<std::ptrdiff_t>(first) * kGraphicsScale;
    for (int x = first; x < end; ++x, doubled += kGraphicsScale) std::fill_n(doubled, kGraphicsScale, pixels[x]);
  }
}

// Makes `to` show what `from` shows, which it does outside `spans` already.
void copySpans(const NumberedCanvas& from, const CanvasSpans& spans, NumberedCanvas& to) {
  // The same number stands for another colour elsewhere too.
  if (from.colours != to.colours) {
    to = from;
    return;
  }
  for (int y = 0; y < kGifHeight; ++y) {
    const CanvasSpan span = spans[y];
    if (!span.empty())
      std::copy(canvasRow(from, y) + span.from, canvasRow(from, y) + span.to, canvasRow(to, y) + span.from);
  }
}

// Pixels compared at once, where most rows of a span are long runs of equal
// pixels: the compiler compares their numbers in a few vector instructions.
constexpr int kBlockPixels = 32;

// Where two canvases show other colours, row by row.
class Differences {
 public:
  Differences(const NumberedCanvas& a, const NumberedCanvas& b) : a_(a), b_(b) {
    for (std::size_t n = 0; n < kPaletteSize; ++n) {
      if (a.colours[n] == b.colours[n]) continue;
      moved_[n] = true;
      if (movedCount_ < fewMoved_.size()) fewMoved_[movedCount_] = static_cast<std::uint8_t>(n);
      ++movedCount_;
    }
  }

  // The first column of row y from `from` up to `to` where the colours
  // differ; `to` where none does.
  int first(int y, int from, int to) const {
    const std::uint8_t* a = canvasRow(a_, y);
    const std::uint8_t* b = canvasRow(b_, y);
    // Most changed pixels stand beside others.
    if (from < to && differ(a[from], b[from])) return from;
    while (from < to) {
      while (to - from >= kBlockPixels && sameBlock(a + from, b + from)) from += kBlockPixels;
      for (const int end = std::min(to, from + kBlockPixels); from < end; ++from) {
        if (differ(a[from], b[from])) return from;
      }
    }
    return to;
  }

  // The last column of row y before `to` where the colours differ, which
  // they do at `from`.
  int last(int y, int from, int to) const {
    const std::uint8_t* a = canvasRow(a_, y);
    const std::uint8_t* b = canvasRow(b_, y);
    for (;;) {
      while (to - from >= kBlockPixels && sameBlock(a + to - kBlockPixels, b + to - kBlockPixels)) to -= kBlockPixels;
      for (const int end = std::max(from, to - kBlockPixels); to > end; --to) {
        if (differ(a[to - 1], b[to - 1])) return to - 1;
      }
    }
  }

 private:
  bool differ(std::uint8_t a, std::uint8_t b) const { return a_.colours[a] != b_.colours[b]; }

  // True where the block's pixels have the same numbers, each for the same
  // colour in both; false too for some blocks of the same colours, where a
  // colour has two numbers.
  bool sameBlock(const std::uint8_t* a, const std::uint8_t* b) const {
    std::uint8_t numbers = 0;
    for (int i = 0; i < kBlockPixels; ++i) numbers |= a[i] ^ b[i];
    if (numbers != 0) return false;
    if (movedCount_ == 0) return true;
    std::uint8_t moved = 0;
    if (movedCount_ <= fewMoved_.size()) {
      // A palette change moves a few colours: each looked for in vectors.
      for (std::size_t k = 0; k < movedCount_; ++k) {
        for (int i = 0; i < kBlockPixels; ++i) moved |= static_cast<std::uint8_t>(a[i] == fewMoved_[k]);
      }
    } else {
      for (int i = 0; i < kBlockPixels; ++i) moved |= static_cast<std::uint8_t>(moved_[a[i]]);
    }
    return moved == 0;
  }

  const NumberedCanvas& a_;
  const NumberedCanvas& b_;
  // For each number, whether it stands for another colour in b than in a;
  // how many do, and the first few of them.
  std::array<bool, kPaletteSize> moved_{};
  std::size_t movedCount_ = 0;
  std::array<std::uint8_t, 4> fewMoved_{};
};

bool sameSpans(const NumberedCanvas& a, const NumberedCanvas& b, const CanvasSpans& spans) {
  const Differences differences(a, b);
  for (int y = 0; y < kGifHeight; ++y) {
    const CanvasSpan span = spans[y];
    if (differences.first(y, span.from, span.to) < span.to) return false;
  }
  return true;
}

// The smallest rectangle holding every pixel that differs between the two
// canvases, which agree outside `spans`, or a single pixel when none does.
Rectangle changedRectangle(const NumberedCanvas& shown, const NumberedCanvas& next, const CanvasSpans& spans) {
  const Differences differences(shown, next);
  int left = kGifWidth;
  int right = -1;
  int top = kGifHeight;
  int bottom = -1;
  for (int y = 0; y < kGifHeight; ++y) {
    const CanvasSpan span = spans[y];
    const int first = differences.first(y, span.from, span.to);
    if (first >= span.to) continue;
    left = std::min(left, first);
    right = std::max(right, differences.last(y, first, span.to));
    top = std::min(top, y);
    bottom = y;
  }
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

enum class Transparency : std::uint8_t { None, UnchangedPixels };

// The colours of an image, numbered in the order they are first met, each
// looked up once for each of the canvas's numbers that shows it.
class ColourNumbers {
 public:
  // Numbers the colours of `image` from its table's end on.
  explicit ColourNumbers(IndexedImage& image) : image_(image), first_(image.colours.size()) { known_.fill(kUnknown); }

  // The number of the colour the canvas's number `pixel` stands for, a new
  // one for a colour not met yet; nothing when the table is full.
  std::optional<GifPixelType> numberOf(std::uint8_t pixel, const NumberedCanvas& canvas) {
    if (known_[pixel] != kUnknown) return static_cast<GifPixelType>(known_[pixel]);
    const std::uint32_t colour = canvas.colours[pixel];
    const auto met = static_cast<std::size_t>(std::find(colours_.begin(), colours_.end(), colour) - colours_.begin());
    if (met == colours_.size()) {
      if (image_.colours.size() == kLargestColourTable) return std::nullopt;
      colours_.push_back(colour);
      image_.colours.push_back({static_cast<GifByteType>(colour >> 16), static_cast<GifByteType>(colour >> 8),
                                static_cast<GifByteType>(colour)});
    }
    known_[pixel] = static_cast<std::int16_t>(first_ + met);
    return static_cast<GifPixelType>(known_[pixel]);
  }

 private:
  static constexpr std::int16_t kUnknown = -1;
  IndexedImage& image_;
  std::size_t first_;
  std::vector<std::uint32_t> colours_;  // those numbered so far, from first_ on
  std::array<std::int16_t, kPaletteSize> known_{};
};

// The rectangle of `next` in indices of a table of the colours it uses; with
// transparency, index 0 stands for the pixels left as they are shown, which
// are all those outside `spans`. False when the colours do not fit into one
// table.
bool indexImage(const NumberedCanvas& shown, const NumberedCanvas& next, Rectangle box, const CanvasSpans& spans,
                Transparency transparency, IndexedImage& image) {
  image.box = box;
  image.colours.clear();
  image.indices.clear();
  image.transparentIndex = NO_TRANSPARENT_COLOR;
  if (transparency == Transparency::UnchangedPixels) {
    image.transparentIndex = 0;
    image.colours.push_back({0, 0, 0});
  }
  ColourNumbers numbers(image);
  const Differences differences(shown, next);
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
    const std::uint8_t* now = canvasRow(next, y);
    GifPixelType* indices = &image.indices[static_cast<std::size_t>(y - box.top) * width] - box.left;
    // Each pixel that differs from the shown one, or every pixel.
    const auto nextPixel = [&](int x) {
      return transparency == Transparency::UnchangedPixels ? differences.first(y, x, to) : x;
    };
    for (int x = nextPixel(from); x < to; x = nextPixel(x + 1)) {
      const std::optional<GifPixelType> number = numbers.numberOf(now[x], next);
      if (!number) return false;
      indices[x] = *number;
    }
  }
  // A GIF colour table has 2, 4, ..., 256 entries.
  image.colours.resize(std::max<std::size_t>(2, std::bit_ceil(image.colours.size())));
  return true;
}

void indexChange(const NumberedCanvas& shown, bool anythingShown, const NumberedCanvas& next, Rectangle box,
                 const CanvasSpans& spans, IndexedImage& image) {
  if (anythingShown && indexImage(shown, next, box, spans, Transparency::UnchangedPixels, image)) return;
  // Every canvas comes from one picture, so it never has more than 256 colours.
  if (indexImage(shown, next, box, spans, Transparency::None, image)) return;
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
  NumberedCanvas canvas;
  CanvasSpans all;
  all.setAll();
  paintSpans(picture, all, canvas);
  std::vector<std::uint32_t> colours(kCanvasPixels);
  std::transform(canvas.pixels.begin(), canvas.pixels.end(), colours.begin(),
                 [&](std::uint8_t pixel) { return canvas.colours[pixel]; });
  return colours;
}

GifAnimation::GifAnimation(std::ostream& out) : pending_(std::make_unique<IndexedImage>()) {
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
  if (!first && sameSpans(latest_, shown_, changed)) {
    pendingDuration_cs_ += duration_cs;
    return;
  }
  if (!first) writePending();
  prepareImage(changed);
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

void GifAnimation::prepareImage(const CanvasSpans& changed) {
  const Rectangle box =
      anythingShown_ ? changedRectangle(shown_, latest_, changed) : Rectangle{0, 0, kGifWidth, kGifHeight};
  indexChange(shown_, anythingShown_, latest_, box, changed, *pending_);
  copySpans(latest_, changed, shown_);
  anythingShown_ = true;
}

void GifAnimation::writePending() {
  std::int64_t left_cs = pendingDuration_cs_;
  const auto delay_cs = [&] { return static_cast<int>(std::min<std::int64_t>(left_cs, kLongestDuration_cs)); };
  writeImage(*pending_, delay_cs());
  left_cs -= delay_cs();
  // The rest of a long stay, in images that change nothing.
  static const IndexedImage kNothing{{}, {{0, 0, 0}, {0, 0, 0}}, 0, {0}};
  for (; left_cs > 0; left_cs -= delay_cs()) writeImage(kNothing, delay_cs());
}

void GifAnimation::writeImage(const IndexedImage& image, int delay_cs) {
  const GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay_cs, image.transparentIndex};
  std::array<GifByteType, 4> controlBytes{};
  const std::size_t controlLength = EGifGCBToExtension(&control, controlBytes.data());
  check(gif_, EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(controlLength), controlBytes.data()));

  const std::unique_ptr<ColorMapObject, ColourMapDeleter> colourMap(
      GifMakeMapObject(static_cast<int>(image.colours.size()), image.colours.data()));
  if (colourMap == nullptr) failWith(E_GIF_ERR_NOT_ENOUGH_MEM);
  const Rectangle& box = image.box;
  check(gif_, EGifPutImageDesc(gif_, box.left, box.top, box.width, box.height, false, colourMap.get()));
  // All rows in one call: giflib's work a call is more than a row's. It
  // masks the indices in place, which changes none of them.
  check(gif_,
        EGifPutLine(gif_, const_cast<GifPixelType*>(image.indices.data()), static_cast<int>(image.indices.size())));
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
