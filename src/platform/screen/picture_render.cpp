/*
 * Turns a Picture into 32-bit pixels without changing it, redrawing the whole image at each call.
 * The mode decides both the size and the path: graphics pixels go through the picture's own
 * palette, while text cells are drawn from the font in the default palette, so changed palette
 * entries do not affect text.
 */
#include "platform/screen/picture_render.h"

#include <cassert>

#include "platform/fonts/glyphs.h"
#include "platform/screen/default_palette.h"

namespace kestovan {

namespace {

constexpr std::uint8_t kBlinkBit = 0x80;
// The text cursor is an underline on the cell's two lowest pixel rows.
constexpr int kCursorTopRow = 14;

void renderGraphics(const Picture& picture, std::span<std::uint32_t> out) {
  std::array<std::uint32_t, kPaletteSize> colours{};
  // Converting the 256 entries first spares a conversion for each of the 64000 pixels.
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = packedRgb(picture.palette[i]);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) out[i] = colours[picture.pixels[i]];
}

void renderCell(const Picture& picture, int row, int column, BlinkPhase phase, std::span<std::uint32_t> out) {
  const TextCell& cell = picture.cell(row, column);
  const std::uint32_t foreground = packedRgb(kDefaultPalette[cell.attribute & 0x0F]);
  // The mask keeps the blink bit out of the background: attribute 0x9E gives foreground 14,
  // background 1 and blinking.
  const std::uint32_t background = packedRgb(kDefaultPalette[(cell.attribute >> 4) & 0x07]);
  const bool glyphShown = (cell.attribute & kBlinkBit) == 0 || phase == BlinkPhase::Shown;
  const bool cursorHere = phase == BlinkPhase::Shown && row == picture.cursorRow && column == picture.cursorColumn;
  const auto& glyph = glyphs::kTextFont[cell.character];
  for (int y = 0; y < kCellHeight; ++y) {
    const bool cursorRow = cursorHere && y >= kCursorTopRow;
    const int pixelY = (row - 1) * kCellHeight + y;
    const int pixelX = (column - 1) * kCellWidth;
    std::uint32_t* line = &out[static_cast<std::size_t>(pixelY) * kTextPictureWidth + static_cast<std::size_t>(pixelX)];
    for (int x = 0; x < kCellWidth; ++x) {
      // Bit 8 of a glyph row is the leftmost pixel, bit 0 the ninth. The cursor ignores glyphShown
      // and the glyph, so it also shows on a blank cell.
      const bool lit =
          cursorRow || (glyphShown && (glyph[static_cast<std::size_t>(y)] >> (kCellWidth - 1 - x) & 1) != 0);
      line[x] = lit ? foreground : background;
    }
  }
}

}  // namespace

int renderedWidth(const Picture& picture) {
  return picture.mode == DisplayMode::Graphics ? kScreenWidth : kTextPictureWidth;
}

int renderedHeight(const Picture& picture) {
  return picture.mode == DisplayMode::Graphics ? kScreenHeight : kTextPictureHeight;
}

void renderPicture(const Picture& picture, BlinkPhase phase, std::span<std::uint32_t> out) {
  // A buffer kept across mode changes needs the text mode's 288000 pixels.
  assert(out.size() >= static_cast<std::size_t>(renderedWidth(picture) * renderedHeight(picture)));
  if (picture.mode == DisplayMode::Graphics) {
    renderGraphics(picture, out);
    return;
  }
  // The cells tile the picture exactly (80 * 9 = 720, 25 * 16 = 400), so no earlier clearing is
  // needed.
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextModeColumns; ++column) renderCell(picture, row, column, phase, out);
  }
}

}  // namespace kestovan
