// The text mode as the display shows it, cell by cell, against cells drawn
// by hand: 9 x 16 pixels, the glyph in the foreground colour on the
// background colour, the ninth column of the line-drawing characters, the
// blinking characters and the underline cursor in both phases; in colours
// and in the colours' numbers, two pixels a byte.
#include "platform/screen/picture_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

#include "support/case_name.h"

namespace kestovan::testing {
namespace {

// The standard colours as the display shows them.
constexpr std::uint32_t kBlackRgb = 0x000000;
constexpr std::uint32_t kBlueRgb = 0x0000AA;
constexpr std::uint32_t kGreenRgb = 0x00AA00;
constexpr std::uint32_t kRedRgb = 0xAA0000;
// Brown breaks the pattern of the other dark colours: its green is 0x55, half of 0xAA, so number 6
// is 0xAA5500 and not 0xAAAA00.
constexpr std::uint32_t kBrownRgb = 0xAA5500;
constexpr std::uint32_t kLightGreyRgb = 0xAAAAAA;
constexpr std::uint32_t kYellowRgb = 0xFFFF55;
constexpr std::uint32_t kWhiteRgb = 0xFFFFFF;

// A cell as drawn by hand: '#' foreground, '.' background, 16 rows of 9.
using CellDrawing = std::array<std::string_view, kCellHeight>;

constexpr CellDrawing kEmpty{".........", ".........", ".........", ".........", ".........", ".........",
                             ".........", ".........", ".........", ".........", ".........", ".........",
                             ".........", ".........", ".........", "........."};
constexpr CellDrawing kFull{"#########", "#########", "#########", "#########", "#########", "#########",
                            "#########", "#########", "#########", "#########", "#########", "#########",
                            "#########", "#########", "#########", "#########"};
// The PC's letter A: its eight columns, and a blank ninth.
constexpr CellDrawing kLetterA{".........", ".........", "...#.....", "..###....", ".##.##...", "##...##..",
                               "##...##..", "#######..", "##...##..", "##...##..", "##...##..", "##...##..",
                               ".........", ".........", ".........", "........."};
// The letter ends in row 11, counted from 0, and the cursor fills rows 14 and 15 across all nine
// columns, the ninth included, so letter and cursor never share a pixel here.
constexpr CellDrawing kLetterAWithCursor{".........", ".........", "...#.....", "..###....", ".##.##...", "##...##..",
                                         "##...##..", "#######..", "##...##..", "##...##..", "##...##..", "##...##..",
                                         ".........", ".........", "#########", "#########"};
constexpr CellDrawing kCursorAlone{".........", ".........", ".........", ".........", ".........", ".........",
                                   ".........", ".........", ".........", ".........", ".........", ".........",
                                   ".........", ".........", "#########", "#########"};
// A single horizontal line joins the next cell through the ninth column.
constexpr CellDrawing kHorizontalLine{".........", ".........", ".........", ".........", ".........", ".........",
                                      ".........", "#########", ".........", ".........", ".........", ".........",
                                      ".........", ".........", ".........", "........."};

enum class Cursor : std::uint8_t { Elsewhere, OnTheCell };

// One cell and the picture expected of it. The drawing already takes the blink phase and the
// cursor into account, and the two colours are written out by hand, so the test decodes no
// attribute itself and cannot repeat a mistake of the renderer.
struct CellCase {
  const char* name;
  std::uint8_t character;
  // The top bit blinks, the next three are the background and the low four the foreground. 0xC2 is
  // 1100 0010: blinking, background 4 (red), foreground 2 (green).
  std::uint8_t attribute;  // blink, background, foreground
  Cursor cursor;
  BlinkPhase phase;
  CellDrawing drawing;
  std::uint32_t foreground;
  std::uint32_t background;
};
// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// its messages instead of the raw bytes of the struct.
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

// The phase acts on a character only when its blink bit is set, and on the cursor in either case.
// A hidden character leaves its cell in the background colour: 0xE7 is a blinking full block, and
// in the hidden phase the whole cell is brown. When the cursor is hidden, a letter without the
// blink bit stays.
constexpr std::array kCells{
    CellCase{"FullBlockFillsAllNineColumns", 0xDB, 0x1E, Cursor::Elsewhere, BlinkPhase::Shown, kFull, kYellowRgb,
             kBlueRgb},
    CellCase{"SpaceShowsTheBackgroundAlone", ' ', 0x4F, Cursor::Elsewhere, BlinkPhase::Shown, kEmpty, kWhiteRgb,
             kRedRgb},
    CellCase{"LetterLeavesTheNinthColumnBlank", 'A', 0x62, Cursor::Elsewhere, BlinkPhase::Shown, kLetterA, kGreenRgb,
             kBrownRgb},
    CellCase{"LineDrawingRepeatsTheEighthColumn", 0xC4, 0x07, Cursor::Elsewhere, BlinkPhase::Shown, kHorizontalLine,
             kLightGreyRgb, kBlackRgb},
    CellCase{"BlinkingCellShownInItsFirstPhase", 'A', 0xC2, Cursor::Elsewhere, BlinkPhase::Shown, kLetterA, kGreenRgb,
             kRedRgb},
    CellCase{"BlinkingCellHiddenInItsSecondPhase", 'A', 0xC2, Cursor::Elsewhere, BlinkPhase::Hidden, kEmpty, kGreenRgb,
             kRedRgb},
    CellCase{"BlinkKeepsItsBackgroundColour", 0xDB, 0xE7, Cursor::Elsewhere, BlinkPhase::Hidden, kEmpty, kLightGreyRgb,
             kBrownRgb},
    CellCase{"CursorUnderlinesTheLowestTwoRows", 'A', 0x07, Cursor::OnTheCell, BlinkPhase::Shown, kLetterAWithCursor,
             kLightGreyRgb, kBlackRgb},
    CellCase{"CursorOnABlankCell", ' ', 0x1E, Cursor::OnTheCell, BlinkPhase::Shown, kCursorAlone, kYellowRgb, kBlueRgb},
    CellCase{"CursorBlinksOff", 'A', 0x07, Cursor::OnTheCell, BlinkPhase::Hidden, kLetterA, kLightGreyRgb, kBlackRgb},
};

// Rows and columns count from 1. The tested cell must stay away from row 1, column 1, where the
// cursor is parked in the cases that want it elsewhere.
constexpr int kRow = 7;
// Column 42 starts at pixel 41 * 9 = 369, an odd one, and column 41 at 360, an even one. Cells are
// nine pixels wide, so two neighbouring columns always start on different halves of a byte.
constexpr int kColumn = 42;

// The standard colours' numbers, in the order the display numbers them.
constexpr std::array<std::uint32_t, 16> kStandardColoursRgb{
    kBlackRgb, kBlueRgb, kGreenRgb, 0x00AAAA, kRedRgb,  0xAA00AA, kBrownRgb,  kLightGreyRgb,
    0x555555,  0x5555FF, 0x55FF55,  0x55FFFF, 0xFF5555, 0xFF55FF, kYellowRgb, kWhiteRgb};

// Turns a colour into its number by its place in the table, whose sixteen entries all differ. A
// colour missing from the table gives 16, which no four-bit number can equal, so the comparison
// fails instead of passing by chance.
int numberOf(std::uint32_t rgb) {
  return static_cast<int>(std::find(kStandardColoursRgb.begin(), kStandardColoursRgb.end(), rgb) -
                          kStandardColoursRgb.begin());
}

// The cell in a column that starts on a byte of the picture in its colours'
// numbers, and in one that starts in the middle of a byte.
constexpr std::array kColumns{kColumn - 1, kColumn};

class TextCellTest : public ::testing::TestWithParam<CellCase> {};

// Draws the same cell in three forms, as colours, as packed numbers and as one number a byte, and
// holds each against the one drawing. The checks are EXPECTs, so a failing case reports every
// wrong pixel and not just the first.
TEST_P(TextCellTest, ShowsTheCellAsDrawn) {
  const CellCase& c = GetParam();
  for (const int column : kColumns) {
    Picture picture;
    picture.cells[Picture::cellIndex(kRow, column)] = TextCell{c.character, c.attribute};
    picture.cursorRow = c.cursor == Cursor::OnTheCell ? kRow : 1;
    picture.cursorColumn = c.cursor == Cursor::OnTheCell ? column : 1;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(kTextPictureWidth) * kTextPictureHeight);
    renderPicture(picture, c.phase, out);
    std::vector<std::uint8_t> numbers(static_cast<std::size_t>(kTextPictureRowBytes) * kTextPictureHeight);
    renderTextColourNibbles(picture, c.phase, numbers);
    // This buffer spans the whole picture although only kRow is asked for, because the check below
    // finds its pixels by their position in the whole picture.
    std::vector<std::uint8_t> rowNumbers(static_cast<std::size_t>(kTextPictureWidth) * kTextPictureHeight);
    renderTextColourNumbers(picture, c.phase, kRow, kRow, rowNumbers);

    for (int y = 0; y < kCellHeight; ++y) {
      for (int x = 0; x < kCellWidth; ++x) {
        // Position of the pixel in the whole picture: with row 7 and column 42, the cell covers x
        // 369 to 377 and y 96 to 111.
        const int columnX = (column - 1) * kCellWidth + x;
        const int rowY = (kRow - 1) * kCellHeight + y;
        const auto pixelX = static_cast<std::size_t>(columnX);
        const auto pixelY = static_cast<std::size_t>(rowY);
        const bool lit = c.drawing[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#';
        const std::uint32_t colour = lit ? c.foreground : c.background;
        EXPECT_EQ(out[pixelY * kTextPictureWidth + pixelX], colour)
            << "pixel " << x << ", " << y << " of the cell in column " << column;
        // Two neighbouring pixels share a byte, the left one in the high four bits. Pixel 369 is
        // the low half of byte 184, and pixel 370 the high half of byte 185.
        const std::uint8_t pair = numbers[pixelY * kTextPictureRowBytes + pixelX / 2];
        EXPECT_EQ(pixelX % 2 == 0 ? pair >> 4 : pair & 0x0F, numberOf(colour))
            << "number of pixel " << x << ", " << y << " of the cell in column " << column;
        EXPECT_EQ(rowNumbers[pixelY * kTextPictureWidth + pixelX], numberOf(colour))
            << "byte of pixel " << x << ", " << y << " of the cell in column " << column;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, TextCellTest, ::testing::ValuesIn(kCells), CaseName{});

// Fixes the layout with a full block in the last cell, whose corners are pixels (711, 384) and
// (719, 399): 79 * 9 = 711 and 24 * 16 = 384. One pixel further left or up belongs to a
// neighbouring cell and must stay black.
TEST(TextPictureTest, CellsLieInRowsOf80And25RowsOf16Pixels) {
  Picture picture;
  picture.cells[Picture::cellIndex(25, 80)] = TextCell{0xDB, 0x0F};
  picture.cursorRow = 1;
  picture.cursorColumn = 1;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(kTextPictureWidth) * kTextPictureHeight);
  // The hidden phase keeps the cursor out of the picture, while the block still shows because 0x0F
  // has no blink bit.
  renderPicture(picture, BlinkPhase::Hidden, out);
  const auto at = [&](int x, int y) { return out[static_cast<std::size_t>(y) * kTextPictureWidth + x]; };
  EXPECT_EQ(at(719, 399), kWhiteRgb);
  EXPECT_EQ(at(711, 384), kWhiteRgb);
  EXPECT_EQ(at(710, 384), kBlackRgb);
  EXPECT_EQ(at(711, 383), kBlackRgb);
}

}  // namespace
}  // namespace kestovan::testing
