#pragma once

#include <string>

#include "platform/fonts/glyphs.h"
#include "platform/picture.h"

// Reading printed text back from a picture, for the text tests.
namespace kestovan::testing {

// Whether the 8 x 8 cell of the graphics picture shows the character's glyph
// in `colour` with every other pixel 0.
inline bool cellShows(const Picture& picture, int row, int column, char character, std::uint8_t colour) {
  const auto& glyph = glyphs::kGraphicsFont[static_cast<std::uint8_t>(character)];
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool lit = (glyph[static_cast<std::size_t>(y)] >> (7 - x) & 1) != 0;
      if (picture.pixel((column - 1) * 8 + x, (row - 1) * 8 + y) != (lit ? colour : 0)) return false;
    }
  }
  return true;
}

inline std::string withoutTrailingBlanks(const std::string& text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// A row of a text-mode picture, trailing blanks dropped.
inline std::string textModeRow(const Picture& picture, int row) {
  std::string text;
  for (int column = 1; column <= kTextModeColumns; ++column)
    text += static_cast<char>(picture.cell(row, column).character);
  return withoutTrailingBlanks(text);
}

}  // namespace kestovan::testing
