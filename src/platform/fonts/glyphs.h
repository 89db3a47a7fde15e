#pragma once

#include <array>
#include <cstdint>

// Code page 437 glyphs of the PC's own fonts, made at build time.
namespace kestovan::glyphs {

// The 8 x 8 font of the graphics screen: 8 rows per character, top row
// first, bit 7 the leftmost pixel.
extern const std::array<std::array<std::uint8_t, 8>, 256> kGraphicsFont;

// The 9 x 16 font of the text screen: 16 rows per character, top row first,
// bit 8 the leftmost pixel; the ninth column repeats the eighth for the
// line-drawing codes 0xC0..0xDF and is blank for all others.
extern const std::array<std::array<std::uint16_t, 16>, 256> kTextFont;

}  // namespace kestovan::glyphs
