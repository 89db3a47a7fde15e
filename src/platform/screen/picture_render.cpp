#include "platform/screen/picture_render.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "platform/fonts/glyphs.h"
#include "platform/screen/default_palette.h"

namespace kestovan {

namespace {

constexpr std::uint8_t kBlinkBit = 0x80;
// The text cursor is an underline on the cell's two lowest pixel rows.
constexpr int kCursorTopRow = 14;

constexpr std::array<std::uint32_t, kTextColourCount> kTextColourRgb = [] {
  std::array<std::uint32_t, kTextColourCount> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = packedRgb(kDefaultPalette[i]);
  return colours;
}();

void renderGraphics(const Picture& picture, std::span<std::uint32_t> out) {
  std::array<std::uint32_t, kPaletteSize> colours{};
  // Converting the 256 entries first spares a conversion for each of the 64000 pixels.
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = packedRgb(picture.palette[i]);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) out[i] = colours[picture.pixels[i]];
}

// A cell as the display shows it in one phase: its colours' numbers, and the
// pixels of each of its rows in the foreground colour, bit 8 the leftmost.
struct ShownCell {
  std::uint8_t foreground = 0;
  std::uint8_t background = 0;
  std::array<std::uint16_t, kCellHeight> lit{};
};

ShownCell shownCell(const Picture& picture, int row, int column, BlinkPhase phase) {
  const TextCell& cell = picture.cell(row, column);
  ShownCell shown;
  shown.foreground = cell.attribute & 0x0F;
  shown.background = (cell.attribute >> 4) & 0x07;
  if ((cell.attribute & kBlinkBit) == 0 || phase == BlinkPhase::Shown) shown.lit = glyphs::kTextFont[cell.character];
  if (phase == BlinkPhase::Shown && row == picture.cursorRow && column == picture.cursorColumn) {
    constexpr std::uint16_t kWholeRow = (1U << kCellWidth) - 1;
    std::fill(shown.lit.begin() + kCursorTopRow, shown.lit.end(), kWholeRow);
  }
  return shown;
}

// The cell rows firstRow..lastRow of a whole 720 x 400 picture, each pixel
// as colourOf(its colour's number) gives it.
template <typename Pixel, typename ColourOf>
void renderCellRows(const Picture& picture, BlinkPhase phase, int firstRow, int lastRow, std::span<Pixel> out,
                    ColourOf colourOf) {
  assert(out.size() >= static_cast<std::size_t>(kTextPictureWidth * kTextPictureHeight));
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = 1; column <= kTextModeColumns; ++column) {
      const ShownCell cell = shownCell(picture, row, column, phase);
      const Pixel foreground = colourOf(cell.foreground);
      const Pixel background = colourOf(cell.background);
      for (int y = 0; y < kCellHeight; ++y) {
        const int pixelY = (row - 1) * kCellHeight + y;
        const int pixelX = (column - 1) * kCellWidth;
        Pixel* line = &out[static_cast<std::size_t>(pixelY) * kTextPictureWidth + static_cast<std::size_t>(pixelX)];
        for (int x = 0; x < kCellWidth; ++x) {
          line[x] = (cell.lit[static_cast<std::size_t>(y)] >> (kCellWidth - 1 - x) & 1) != 0 ? foreground : background;
        }
      }
    }
  }
}

std::uint32_t rgbOf(std::uint8_t colour) { return kTextColourRgb[colour]; }
std::uint8_t numberOf(std::uint8_t colour) { return colour; }

// For each set of eight pixels, bit 7 the leftmost, the four bytes that
// hold them two a byte, the left one in the high four bits: each four bits
// 0xF where its pixel is set. In the machine's order, so that the four bytes
// are written at once.
constexpr std::array<std::uint32_t, 256> kLitNibbles = [] {
  std::array<std::uint32_t, 256> masks{};
  for (std::size_t pixels = 0; pixels < masks.size(); ++pixels) {
    for (std::size_t x = 0; x < 8; ++x) {
      const std::size_t byte = std::endian::native == std::endian::little ? x / 2 : 3 - x / 2;
      const std::size_t shift = 8 * byte + (x % 2 == 0 ? 4 : 0);
      if ((pixels >> (7 - x) & 1) != 0) masks[pixels] |= std::uint32_t{0xF} << shift;
    }
  }
  return masks;
}();

// Eight pixels of a cell in its colours' numbers, into four bytes.
void putEightNibbles(std::uint8_t* out, std::uint32_t lit, std::uint32_t foreground, std::uint32_t background) {
  const std::uint32_t mask = kLitNibbles[lit];
  const std::uint32_t four = (foreground & mask) | (background & ~mask);
  std::memcpy(out, &four, sizeof four);
}

}  // namespace

std::span<const Rgb6> textModeColours() { return std::span(kDefaultPalette).first(kTextColourCount); }

int renderedWidth(const Picture& picture) {
  return picture.mode == DisplayMode::Graphics ? kScreenWidth : kTextPictureWidth;
}

int renderedHeight(const Picture& picture) {
  return picture.mode == DisplayMode::Graphics ? kScreenHeight : kTextPictureHeight;
}

void renderPicture(const Picture& picture, BlinkPhase phase, std::span<std::uint32_t> out) {
  assert(out.size() >= static_cast<std::size_t>(renderedWidth(picture) * renderedHeight(picture)));
  if (picture.mode == DisplayMode::Graphics) {
    renderGraphics(picture, out);
    return;
  }
  renderCellRows(picture, phase, 1, kTextRows, out, rgbOf);
}

void renderTextColourNumbers(const Picture& picture, BlinkPhase phase, int firstRow, int lastRow,
                             std::span<std::uint8_t> out) {
  renderCellRows(picture, phase, firstRow, lastRow, out, numberOf);
}

void renderTextColourNibbles(const Picture& picture, BlinkPhase phase, std::span<std::uint8_t> out) {
  assert(out.size() >= static_cast<std::size_t>(kTextPictureRowBytes * kTextPictureHeight));
  // Two cells take nine bytes: the first eight pixels of the left one, its
  // ninth with the right one's first, the right one's other eight.
  constexpr std::size_t kPairBytes = kCellWidth;
  constexpr std::uint32_t kEachNibble = 0x11111111;
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column < kTextModeColumns; column += 2) {
      const ShownCell left = shownCell(picture, row, column, phase);
      const ShownCell right = shownCell(picture, row, column + 1, phase);
      std::uint8_t* line = &out[static_cast<std::size_t>((row - 1) * kCellHeight) * kTextPictureRowBytes +
                                static_cast<std::size_t>(column - 1) / 2 * kPairBytes];
      for (std::size_t y = 0; y < kCellHeight; ++y, line += kTextPictureRowBytes) {
        const std::uint32_t leftLit = left.lit[y];
        const std::uint32_t rightLit = right.lit[y];
        putEightNibbles(line, leftLit >> 1, left.foreground * kEachNibble, left.background * kEachNibble);
        const std::uint8_t leftNinth = (leftLit & 1) != 0 ? left.foreground : left.background;
        const std::uint8_t rightFirst = (rightLit >> (kCellWidth - 1) & 1) != 0 ? right.foreground : right.background;
        line[4] = static_cast<std::uint8_t>(leftNinth << 4 | rightFirst);
        putEightNibbles(line + 5, rightLit & 0xFF, right.foreground * kEachNibble, right.background * kEachNibble);
      }
    }
  }
}

}  // namespace kestovan
