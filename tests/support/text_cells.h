#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/fonts/glyphs.h"
#include "platform/screen/picture.h"
#include "platform/screen/screen.h"

// Reading printed text back from a picture, for the text tests.
namespace kestovan::testing {

// Whether pixel (x, y) of the character's 8 x 8 glyph on the graphics screen
// is lit.
inline bool glyphPixelLit(std::uint8_t character, int x, int y) {
  return (glyphs::kGraphicsFont[character][static_cast<std::size_t>(y)] >> (7 - x) & 1) != 0;
}

// Whether the cell of the graphics picture shows the character's glyph in
// `colour` with every other pixel 0.
inline bool cellShows(const Picture& picture, int row, int column, char character, std::uint8_t colour) {
  const auto code = static_cast<std::uint8_t>(character);
  for (int y = 0; y < kCellPixels; ++y) {
    for (int x = 0; x < kCellPixels; ++x) {
      const int pixelX = (column - 1) * kCellPixels + x;
      const int pixelY = (row - 1) * kCellPixels + y;
      if (picture.pixel(pixelX, pixelY) != (glyphPixelLit(code, x, y) ? colour : 0)) return false;
    }
  }
  return true;
}

// Whether the cells from (row, column) on show `text` as the graphics screen
// prints it.
inline ::testing::AssertionResult showsText(const Picture& picture, int row, int column, std::string_view text,
                                            std::uint8_t colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!cellShows(picture, row, column + static_cast<int>(i), text[i], colour)) {
      return ::testing::AssertionFailure()
             << "the cell of '" << text[i] << "' at row " << row << ", column " << column + static_cast<int>(i);
    }
  }
  return ::testing::AssertionSuccess();
}

inline std::string withoutTrailingBlanks(std::string_view text) {
  return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

// A row of a text-mode picture, trailing blanks dropped.
inline std::string textModeRow(const Picture& picture, int row) {
  std::string text;
  for (int column = 1; column <= kTextModeColumns; ++column) {
    text += static_cast<char>(picture.cell(row, column).character);
  }
  return withoutTrailingBlanks(text);
}

// A text row of the screen in either mode, trailing blanks dropped.
inline std::string trimmedTextRow(const Screen& screen, int row) { return withoutTrailingBlanks(screen.textRow(row)); }

}  // namespace kestovan::testing
