/*
 * Defines both font tables as zeros, so every glyph is blank.
 */
#include "platform/fonts/glyphs.h"
namespace kestovan::glyphs {
const std::array<std::array<std::uint8_t, 8>, 256> kGraphicsFont{};
const std::array<std::array<std::uint16_t, 16>, 256> kTextFont{};
}  // namespace kestovan::glyphs
