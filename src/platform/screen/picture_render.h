#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/screen/picture.h"

namespace kestovan {

// The text mode as the VGA shows it: 80 x 25 cells of 9 x 16 pixels.
inline constexpr int kTextPictureWidth = 720;
inline constexpr int kTextPictureHeight = 400;
inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 16;

// The VGA shows blinking characters and the cursor in one phase and hides
// them in the other, switching every 16 frames.
enum class BlinkPhase : std::uint8_t { Shown, Hidden };

// A 6-bit palette component in 8 bits: round(c * 255 / 63).
constexpr std::uint8_t eightBitComponent(std::uint8_t component) {
  return static_cast<std::uint8_t>((component * 255 + 31) / 63);
}

// 0x00RRGGBB of a palette entry.
constexpr std::uint32_t packedRgb(Rgb6 colour) {
  return static_cast<std::uint32_t>(eightBitComponent(colour.red)) << 16 |
         static_cast<std::uint32_t>(eightBitComponent(colour.green)) << 8 | eightBitComponent(colour.blue);
}

// The size in pixels of the picture in its mode: 320 x 200 or 720 x 400.
int renderedWidth(const Picture& picture);
int renderedHeight(const Picture& picture);

// Draws the picture as 0x00RRGGBB pixels, row by row, into `out`, which holds
// renderedWidth * renderedHeight pixels: the graphics mode through its
// palette, the text mode with the 9 x 16 font, its blinking characters and its
// underline cursor in the given phase.
void renderPicture(const Picture& picture, BlinkPhase phase, std::span<std::uint32_t> out);

// The text mode's colours 0..15, as the display shows them (the first
// entries of the default palette).
inline constexpr int kTextColourBits = 4;
inline constexpr std::size_t kTextColourCount = std::size_t{1} << kTextColourBits;
std::span<const Rgb6> textModeColours();

// Draws only the text mode's cell rows firstRow..lastRow (1..25) of `out`, a
// whole 720 x 400 picture, as renderPicture draws them, but each pixel as its
// colour's number in textModeColours(), a byte each.
void renderTextColourNumbers(const Picture& picture, BlinkPhase phase, int firstRow, int lastRow,
                             std::span<std::uint8_t> out);

// Draws the text mode as renderPicture does, but each pixel as its colour's
// number in textModeColours(), two pixels a byte, the left one in the high
// four bits, into `out`: 400 rows of kTextPictureRowBytes.
inline constexpr int kTextPictureRowBytes = kTextPictureWidth / 2;
void renderTextColourNibbles(const Picture& picture, BlinkPhase phase, std::span<std::uint8_t> out);

}  // namespace kestovan
