// The two display modes, the palette, pixels, boxes and sprites.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/screen/default_palette.h"
#include "platform/screen/screen.h"

namespace kestovan {

namespace {

// A rectangle of whole pixels, corners included, cut to the screen.
struct Box {
  int left, top, right, bottom;
  bool empty() const { return left > right || top > bottom; }
};

Box cutToScreen(int x1, int y1, int x2, int y2) {
  return {std::max(std::min(x1, x2), 0), std::max(std::min(y1, y2), 0), std::min(std::max(x1, x2), kScreenWidth - 1),
          std::min(std::max(y1, y2), kScreenHeight - 1)};
}

std::uint8_t* spriteBytes(std::span<std::uint16_t> sprite) { return reinterpret_cast<std::uint8_t*>(sprite.data()); }
const std::uint8_t* spriteBytes(std::span<const std::uint16_t> sprite) {
  return reinterpret_cast<const std::uint8_t*>(sprite.data());
}

std::uint16_t readWord(const std::uint8_t* bytes) { return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)); }
void writeWord(std::uint8_t* bytes, std::uint32_t value) {
  bytes[0] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

constexpr std::size_t kSpriteHeaderBytes = 4;

// Where the pixel in `row` and `column` of a block `width` pixels wide lies
// among the block's pixel bytes.
std::size_t blockOffset(int row, int column, int width) {
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column);
}

// Rows of bytes in a block: the first row's address and the distance from
// each row to the next.
template <typename Byte>
struct RowsOf {
  Byte* first;
  std::size_t stride;
  Byte* row(int index) const { return first + static_cast<std::size_t>(index) * stride; }
};

// Copies `rows` runs of `count` bytes between two blocks that do not overlap,
// 16 at a time: a sprite's rows are short, and a call into the C library for
// each would cost more than the copy. The words of a run are chosen once for
// all its rows; up to 64 bytes they are fixed, the last two ending with the
// run over bytes already copied.
void copyRows(RowsOf<std::uint8_t> to, RowsOf<const std::uint8_t> from, int rows, std::size_t count) {
  constexpr std::size_t kWord = 16;
  const auto eachRow = [&](auto&& copy) {
    std::uint8_t* into = to.first;
    const std::uint8_t* out = from.first;
    for (int row = 0; row < rows; ++row, into += to.stride, out += from.stride) copy(into, out);
  };
  const auto word = [](std::uint8_t* into, const std::uint8_t* out, std::size_t at) {
    std::memcpy(into + at, out + at, kWord);
  };
  if (count < kWord) {
    eachRow([&](std::uint8_t* into, const std::uint8_t* out) { std::copy_n(out, count, into); });
  } else if (count <= 2 * kWord) {
    eachRow([&](std::uint8_t* into, const std::uint8_t* out) {
      word(into, out, 0);
      word(into, out, count - kWord);
    });
  } else if (count <= 4 * kWord) {
    eachRow([&](std::uint8_t* into, const std::uint8_t* out) {
      word(into, out, 0);
      word(into, out, kWord);
      word(into, out, count - 2 * kWord);
      word(into, out, count - kWord);
    });
  } else {
    eachRow([&](std::uint8_t* into, const std::uint8_t* out) {
      std::size_t done = 0;
      for (; done + kWord <= count; done += kWord) word(into, out, done);
      if (done < count) word(into, out, count - kWord);
    });
  }
}

}  // namespace

Screen::Screen(Device& device, KeyboardWatcher* keyboardWatcher) : device_(device), keyboardWatcher_(keyboardWatcher) {
  setTextMode();
}

void Screen::loadDefaultPalette() { picture_.palette = kDefaultPalette; }

void Screen::setTextMode() {
  picture_.mode = DisplayMode::Text;
  textColour_ = colours::kLightGrey;
  clearScreen();
}

void Screen::setGraphicsMode() {
  picture_.mode = DisplayMode::Graphics;
  loadDefaultPalette();
  textColour_ = colours::kWhite;
  clearScreen();
}

void Screen::clearScreen() {
  if (picture_.mode == DisplayMode::Text) {
    picture_.cells.fill(TextCell{' ', textAttribute()});
  } else {
    picture_.pixels.fill(0);
    picture_.graphicsText.fill(' ');
  }
  cursorRow_ = 1;
  cursorColumn_ = 1;
  syncCursor();
  touchAll();
}

void Screen::setPixel(float x, float y, std::int16_t colour, CallSite site) {
  const int px = toCoordinate(x, site);
  const int py = toCoordinate(y, site);
  const std::uint8_t index = toColour(colour, site);
  if (!onScreen(px, py)) return;
  pixelAt(px, py) = index;
  touchArea(px, py, px, py);
}

void Screen::fillBox(float x1, float y1, float x2, float y2, std::int16_t colour, CallSite site) {
  const Box box =
      cutToScreen(toCoordinate(x1, site), toCoordinate(y1, site), toCoordinate(x2, site), toCoordinate(y2, site));
  const std::uint8_t index = toColour(colour, site);
  if (box.empty()) return;
  for (int y = box.top; y <= box.bottom; ++y) {
    std::fill_n(&pixelAt(box.left, y), box.right - box.left + 1, index);
  }
  touchArea(box.left, box.top, box.right, box.bottom);
}

void Screen::captureSprite(float x1, float y1, float x2, float y2, std::span<std::uint16_t> sprite, CallSite site) {
  const int ax = toCoordinate(x1, site);
  const int ay = toCoordinate(y1, site);
  const int bx = toCoordinate(x2, site);
  const int by = toCoordinate(y2, site);
  const int left = std::min(ax, bx);
  const int top = std::min(ay, by);
  const int width = std::abs(bx - ax) + 1;
  const int height = std::abs(by - ay) + 1;
  const std::size_t needed = kSpriteHeaderBytes + static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  constexpr int kWidestBlock = 0xFFFF / 8;  // word 0 holds the width times 8
  constexpr int kTallestBlock = 0xFFFF;     // and word 1 the height
  if (needed > sprite.size_bytes() || width > kWidestBlock || height > kTallestBlock) {
    errorStop(kIllegalFunctionCall, site);
  }

  // The block keeps its full size; what lies off the screen is stored as 0
  // and left out again by placeSprite, so a block put back where it was
  // captured restores exactly the part on the screen.
  std::uint8_t* bytes = spriteBytes(sprite);
  writeWord(bytes, static_cast<std::uint32_t>(width) * 8);
  writeWord(bytes + 2, static_cast<std::uint32_t>(height));
  std::uint8_t* pixels = bytes + kSpriteHeaderBytes;
  const Box box = cutToScreen(ax, ay, bx, by);
  const bool whole = !box.empty() && box.right - box.left + 1 == width && box.bottom - box.top + 1 == height;
  if (!whole) std::memset(pixels, 0, needed - kSpriteHeaderBytes);
  if (box.empty()) return;
  const auto run = static_cast<std::size_t>(box.right - box.left) + 1;
  copyRows({pixels + blockOffset(box.top - top, box.left - left, width), static_cast<std::size_t>(width)},
           {&pixelAt(box.left, box.top), kScreenWidth}, box.bottom - box.top + 1, run);
}

void Screen::placeSprite(std::span<const std::uint16_t> sprite, float x, float y, PlaceMode mode, CallSite site) {
  const int left = toCoordinate(x, site);
  const int top = toCoordinate(y, site);
  if (sprite.size_bytes() < kSpriteHeaderBytes) errorStop(kIllegalFunctionCall, site);
  const std::uint8_t* bytes = spriteBytes(sprite);
  const int width = readWord(bytes) / 8;
  const int height = readWord(bytes + 2);
  if (kSpriteHeaderBytes + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > sprite.size_bytes()) {
    errorStop(kIllegalFunctionCall, site);
  }
  const Box box = cutToScreen(left, top, left + width - 1, top + height - 1);
  if (width == 0 || height == 0 || box.empty()) return;

  const std::uint8_t* pixels = bytes + kSpriteHeaderBytes;
  const auto run = static_cast<std::size_t>(box.right - box.left) + 1;
  const int rows = box.bottom - box.top + 1;
  const RowsOf<std::uint8_t> to{&pixelAt(box.left, box.top), kScreenWidth};
  const RowsOf<const std::uint8_t> from{pixels + blockOffset(box.top - top, box.left - left, width),
                                        static_cast<std::size_t>(width)};
  if (mode == PlaceMode::Copy) {
    copyRows(to, from, rows, run);
  } else {
    for (int row = 0; row < rows; ++row) {
      for (std::size_t i = 0; i < run; ++i) to.row(row)[i] ^= from.row(row)[i];
    }
  }
  touchArea(box.left, box.top, box.right, box.bottom);
}

void Screen::setPaletteEntry(std::int16_t index, std::int32_t packedColour, CallSite site) {
  if (index < 0 || index > 255) errorStop(kIllegalFunctionCall, site);
  if (packedColour == -1) return;
  constexpr std::int32_t kComponentMask = 0x3F3F3F;
  if (packedColour < 0 || (packedColour & ~kComponentMask) != 0) errorStop(kIllegalFunctionCall, site);
  picture_.palette[static_cast<std::size_t>(index)] = {static_cast<std::uint8_t>(packedColour & 0x3F),
                                                       static_cast<std::uint8_t>((packedColour >> 8) & 0x3F),
                                                       static_cast<std::uint8_t>((packedColour >> 16) & 0x3F)};
  touchAll();
}

}  // namespace kestovan
