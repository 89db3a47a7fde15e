#include "platform/screen/picture_render.h"

#include <cassert>

#include "platform/fonts/glyphs.h"
#include "platform/screen/default_palette.h"

namespace kestovan {

namespace {

constexpr std::uint8_t kBlinkBit = 0x80;
// The text cursor is an underline on the cell's two lowest pixel rows.
constexpr int kCursorTopRow = 14;

// The text mode's colours as pixel values: their numbers, or 0x00RRGGBB.
constexpr std::array<std::uint8_t, kTextColourCount> kTextColourNumbers = [] {
  std::array<std::uint8_t, kTextColourCount> numbers{};
  for (std::size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<std::uint8_t>(i);
  return numbers;
}();
constexpr std::array<std::uint32_t, kTextColourCount> kTextColourRgb = [] {
  std::array<std::uint32_t, kTextColourCount> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = packedRgb(kDefaultPalette[i]);
  return colours;
}();

void renderGraphics(const Picture& picture, std::span<std::uint32_t> out) {
  std::array<std::uint32_t, kPaletteSize> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = packedRgb(picture.palette[i]);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) out[i] = colours[picture.pixels[i]];
}

// Draws one cell with its colours as `colourOf` gives them for the text
// mode's colour numbers 0..15.
template <typename Pixel>
void renderCell(const Picture& picture, int row, int column, BlinkPhase phase,
                const std::array<Pixel, kTextColourCount>& colourOf, std::span<Pixel> out) {
  const TextCell& cell = picture.cell(row, column);
  const Pixel foreground = colourOf[cell.attribute & 0x0F];
  const Pixel background = colourOf[(cell.attribute >> 4) & 0x07];
  const bool glyphShown = (cell.attribute & kBlinkBit) == 0 || phase == BlinkPhase::Shown;
  const bool cursorHere = phase == BlinkPhase::Shown && row == picture.cursorRow && column == picture.cursorColumn;
  const auto& glyph = glyphs::kTextFont[cell.character];
  for (int y = 0; y < kCellHeight; ++y) {
    const bool cursorRow = cursorHere && y >= kCursorTopRow;
    const int pixelY = (row - 1) * kCellHeight + y;
    const int pixelX = (column - 1) * kCellWidth;
    Pixel* line = &out[static_cast<std::size_t>(pixelY) * kTextPictureWidth + static_cast<std::size_t>(pixelX)];
    for (int x = 0; x < kCellWidth; ++x) {
      const bool lit =
          cursorRow || (glyphShown && (glyph[static_cast<std::size_t>(y)] >> (kCellWidth - 1 - x) & 1) != 0);
      line[x] = lit ? foreground : background;
    }
  }
}

template <typename Pixel>
void renderCellRows(const Picture& picture, BlinkPhase phase, int firstRow, int lastRow,
                    const std::array<Pixel, kTextColourCount>& colourOf, std::span<Pixel> out) {
  assert(out.size() >= static_cast<std::size_t>(kTextPictureWidth * kTextPictureHeight));
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = 1; column <= kTextModeColumns; ++column) renderCell(picture, row, column, phase, colourOf, out);
  }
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
  renderCellRows(picture, phase, 1, kTextRows, kTextColourRgb, out);
}

void renderTextRows(const Picture& picture, BlinkPhase phase, int firstRow, int lastRow, std::span<std::uint32_t> out) {
  renderCellRows(picture, phase, firstRow, lastRow, kTextColourRgb, out);
}

void renderTextColourNumbers(const Picture& picture, BlinkPhase phase, std::span<std::uint8_t> out) {
  renderCellRows(picture, phase, 1, kTextRows, kTextColourNumbers, out);
}

}  // namespace kestovan
