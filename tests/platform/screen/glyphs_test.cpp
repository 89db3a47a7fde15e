/*
 * Checks two font tables indexed by character code: one with eight rows of 8 bits to a glyph, the
 * other with sixteen rows of 9 bits. A few glyphs are compared bit for bit, while the rules for
 * blank codes and for the ninth column are tried on the whole range of codes.
 */
#include "platform/fonts/glyphs.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace kestovan {
namespace {

using GraphicsGlyph = std::array<std::uint8_t, 8>;
using TextGlyph = std::array<std::uint16_t, 16>;

TEST(GlyphsTest, FullBlockFillsTheWholeCell) {
  EXPECT_EQ(glyphs::kGraphicsFont[0xDB], (GraphicsGlyph{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  TextGlyph full{};
  // Nine set bits: the eight columns of the font and the ninth, so neighbouring blocks touch.
  full.fill(0x1FF);
  EXPECT_EQ(glyphs::kTextFont[0xDB], full);
}

TEST(GlyphsTest, BlankCodesAreEmpty) {
  for (const int code : {0x00, 0x20, 0xFF}) {
    EXPECT_EQ(glyphs::kGraphicsFont[static_cast<std::size_t>(code)], GraphicsGlyph{}) << code;
    EXPECT_EQ(glyphs::kTextFont[static_cast<std::size_t>(code)], TextGlyph{}) << code;
  }
}

TEST(GlyphsTest, EveryOtherCodeShowsSomething) {
  // Leaves out just the three codes that the test above wants blank, so the two tests together
  // cover 0 to 255.
  for (int code = 1; code < 0xFF; ++code) {
    if (code == 0x20) continue;
    EXPECT_NE(glyphs::kGraphicsFont[static_cast<std::size_t>(code)], GraphicsGlyph{}) << code;
    EXPECT_NE(glyphs::kTextFont[static_cast<std::size_t>(code)], TextGlyph{}) << code;
  }
}

TEST(GlyphsTest, DoubleHorizontalLineSpansTheCell) {
  EXPECT_EQ(glyphs::kGraphicsFont[0xCD], (GraphicsGlyph{0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00}));
  EXPECT_EQ(glyphs::kTextFont[0xCD], (TextGlyph{0, 0, 0, 0, 0, 0x1FF, 0, 0x1FF, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(GlyphsTest, LetterASitsInItsCellLikeThePcFont) {
  EXPECT_EQ(glyphs::kGraphicsFont['A'], (GraphicsGlyph{0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}));
  // The text font's 8 columns are bits 8..1; the ninth column is blank.
  EXPECT_EQ(glyphs::kTextFont['A'], (TextGlyph{0, 0, 0x10 << 1, 0x38 << 1, 0x6C << 1, 0xC6 << 1, 0xC6 << 1, 0xFE << 1,
                                               0xC6 << 1, 0xC6 << 1, 0xC6 << 1, 0xC6 << 1, 0, 0, 0, 0}));
}

TEST(GlyphsTest, ControlCodesShowTheirPictures) {
  // 0x01 is the smiling face, 0x7F the house.
  EXPECT_EQ(glyphs::kGraphicsFont[0x01], (GraphicsGlyph{0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E}));
  EXPECT_EQ(glyphs::kGraphicsFont[0x7F], (GraphicsGlyph{0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0x00}));
}

TEST(GlyphsTest, NinthColumnRepeatsTheEighthOnlyForLineDrawingCodes) {
  for (int code = 0; code < 256; ++code) {
    const bool lineDrawing = code >= 0xC0 && code <= 0xDF;
    for (const std::uint16_t row : glyphs::kTextFont[static_cast<std::size_t>(code)]) {
      // The shift binds tighter than the mask, so this is bit 1, the eighth column, and bit 0 is
      // the ninth. A row with all eight columns set must be 0x1FF for a line-drawing code and
      // 0x1FE for another.
      const int eighth = row >> 1 & 1;
      const int ninth = row & 1;
      EXPECT_EQ(ninth, lineDrawing ? eighth : 0) << "code " << code;
    }
  }
  // So horizontal lines join from cell to cell while other glyphs keep a gap.
  EXPECT_EQ(glyphs::kTextFont[0xC4][7], 0x1FF);
  EXPECT_EQ(glyphs::kTextFont[0xB0][0] & 1, 0);
}

}  // namespace
}  // namespace kestovan
