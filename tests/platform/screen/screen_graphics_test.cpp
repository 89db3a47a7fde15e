/*
 * Pins down how Screen draws pixels, boxes and sprites and keeps its palette in graphics mode, by
 * drawing on a headless screen and reading the result back. HeadlessGraphics supplies the screen,
 * litPixels for the set of drawn pixels and faultOf for the message of a stopped call, which is
 * empty when nothing stopped it. GoogleTest builds a new fixture object for each test and each
 * table case, so no drawing carries over. The sprite tests follow a round trip: draw, capture into
 * a buffer of 16-bit words, change the screen, place the buffer back and compare.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/screen/screen.h"
#include "support/graphics_screen_fixture.h"

namespace kestovan {
namespace {

using testing::CaseName;
using testing::HeadlessGraphics;
using testing::Pixel;
using testing::PixelSet;

// Base of the tests that have no case table. The modulo keeps drawPattern's colours within 0 to
// 255. They differ by 7 from one column to the next and by 13 from one row to the next, modulo
// 256, so a capture or placement that slips by one pixel shows up.
class GraphicsTest : public ::testing::Test, protected HeadlessGraphics {
 protected:
  // A picture in which nearly every pixel differs from its neighbours.
  void drawPattern() {
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        screen.setPixel(static_cast<float>(x), static_cast<float>(y),
                        static_cast<std::int16_t>((x * 7 + y * 13) % 256));
      }
    }
  }

  // The plain auto return type yields a value, not a reference, so a picture saved before drawing
  // can be compared with a later one.
  auto pixels() const { return screen.picture().pixels; }
};

// --- Default palette ---

TEST_F(GraphicsTest, FirstThirtyTwoPaletteEntriesAreThePcColoursAndTheGreyRamp) {
  // In the first sixteen entries index bits 1, 2 and 4 add 42 to blue, green and red, and bit 8
  // adds 21 to all three: 12 = 8 + 4 gives {63, 21, 21}. Entry 6 is the exception, brown, with
  // green at 21 instead of 42.
  const std::array<Rgb6, 32> expected{{
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
      {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
      {0, 0, 0},    {5, 5, 5},    {8, 8, 8},    {11, 11, 11}, {14, 14, 14}, {17, 17, 17}, {20, 20, 20}, {24, 24, 24},
      {28, 28, 28}, {32, 32, 32}, {36, 36, 36}, {40, 40, 40}, {45, 45, 45}, {50, 50, 50}, {56, 56, 56}, {63, 63, 63},
  }};
  for (int index = 0; index < 32; ++index) EXPECT_EQ(screen.paletteEntry(index), expected[index]) << index;
}

struct WheelEntry {
  const char* name;
  int index;
  Rgb6 colour;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in a
// failure; without it the struct would appear as raw bytes.
void PrintTo(const WheelEntry& c, std::ostream* os) { *os << c.name; }

class DefaultWheelTest : public ::testing::TestWithParam<WheelEntry>, protected HeadlessGraphics {};

TEST_P(DefaultWheelTest, EntryHasTheVgaComponents) {
  EXPECT_EQ(screen.paletteEntry(GetParam().index), GetParam().colour);
}

// The samples fit groups of 24 hues that start at 32. Going from 32 to 56 keeps the hue and makes
// it paler; going from 32 to 104, three groups on, makes it darker. Entry 83 = 32 + 2 * 24 + 3 is
// the violet three hues after blue in the third group, and 247 = 32 + 9 * 24 - 1 ends the ninth.
INSTANTIATE_TEST_SUITE_P(
    ColourWheel, DefaultWheelTest,
    ::testing::Values(WheelEntry{"Blue32", 32, {0, 0, 63}}, WheelEntry{"Violet33", 33, {16, 0, 63}},
                      WheelEntry{"Magenta36", 36, {63, 0, 63}}, WheelEntry{"Red40", 40, {63, 0, 0}},
                      WheelEntry{"Orange42", 42, {63, 31, 0}}, WheelEntry{"Yellow44", 44, {63, 63, 0}},
                      WheelEntry{"Green48", 48, {0, 63, 0}}, WheelEntry{"Cyan52", 52, {0, 63, 63}},
                      WheelEntry{"LastBrightHue55", 55, {0, 16, 63}}, WheelEntry{"PaleBlue56", 56, {31, 31, 63}},
                      WheelEntry{"PalestViolet83", 83, {58, 45, 63}}, WheelEntry{"DarkBlue104", 104, {0, 0, 28}},
                      WheelEntry{"DarkPaleViolet130", 130, {21, 14, 28}}, WheelEntry{"DarkestBlue176", 176, {0, 0, 16}},
                      WheelEntry{"DarkestPaleBlue200", 200, {8, 8, 16}},
                      WheelEntry{"LastWheelEntry247", 247, {11, 12, 16}}),
    CaseName{});

TEST_F(GraphicsTest, LastEightPaletteEntriesAreBlack) {
  for (int index = 248; index < 256; ++index) EXPECT_EQ(screen.paletteEntry(index), (Rgb6{0, 0, 0})) << index;
}

// --- Modes and clearing ---

TEST_F(GraphicsTest, SetGraphicsModeStartsAfreshWhateverWasDrawnOrSet) {
  // The whole picture, two palette entries, the text colour and the cursor are moved off their
  // starting values, so a reset that forgot one of them fails below.
  screen.fillBox(0, 0, 319, 199, 9);
  screen.setPaletteEntry(15, 0);
  screen.setPaletteEntry(100, 60);
  screen.setTextColour(4);
  screen.locate(5, 7);

  screen.setGraphicsMode();

  EXPECT_EQ(screen.mode(), DisplayMode::Graphics);
  EXPECT_EQ(litPixels(), PixelSet{});
  EXPECT_EQ(screen.paletteEntry(15), (Rgb6{63, 63, 63}));
  // Entry 20 was not touched above, so it must still hold its default, while 15 and 100 have to be
  // written back.
  EXPECT_EQ(screen.paletteEntry(20), (Rgb6{14, 14, 14}));
  EXPECT_EQ(screen.paletteEntry(100), (Rgb6{45, 63, 63}));
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.textColour(), 15);
  EXPECT_EQ(screen.columns(), 40);
}

TEST_F(GraphicsTest, ClearScreenBlanksThePixelsAndKeepsThePalette) {
  screen.fillBox(10, 10, 20, 20, 9);
  // Packed 60 gives {60, 0, 0}, which must survive the clearing; setGraphicsMode would put the
  // default back.
  screen.setPaletteEntry(9, 60);
  screen.locate(3, 3);

  screen.clearScreen();

  EXPECT_EQ(litPixels(), PixelSet{});
  EXPECT_EQ(screen.paletteEntry(9), (Rgb6{60, 0, 0}));
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

// --- Pixels and boxes ---

TEST_F(GraphicsTest, SetPixelRoundsHalvesToTheEvenNeighbour) {
  // 2.5 goes to 2 and 3.5 to 4, the even neighbour in both cases. On the next line -0.5 goes to 0,
  // so that pixel lands in the first column instead of falling off the screen.
  screen.setPixel(2.5f, 3.5f, 12);
  screen.setPixel(-0.5f, 10.4f, 13);
  EXPECT_EQ(litPixels(), (PixelSet{{2, 4}, {0, 10}}));
  EXPECT_EQ(screen.pixel(2, 4), 12);
  EXPECT_EQ(screen.pixel(0, 10), 13);
}

struct OffScreenPixel {
  const char* name;
  float x;
  float y;
};
void PrintTo(const OffScreenPixel& c, std::ostream* os) { *os << c.name; }

class OffScreenPixelTest : public ::testing::TestWithParam<OffScreenPixel>, protected HeadlessGraphics {};

TEST_P(OffScreenPixelTest, DrawsNothingAndRaisesNothing) {
  // A position off the screen that still fits 16 bits is ignored without a fault; only a
  // coordinate beyond 16 bits stops the call, as the overflow test shows.
  EXPECT_EQ(faultOf([&] { screen.setPixel(GetParam().x, GetParam().y, 15); }), "");
  EXPECT_EQ(litPixels(), PixelSet{});
}

// Four cases lie one step past an edge, such as x = 320 when the last column is 319. FarAway uses
// both ends of the 16-bit range, which must still pass without overflow.
INSTANTIATE_TEST_SUITE_P(Edges, OffScreenPixelTest,
                         ::testing::Values(OffScreenPixel{"RightOfTheScreen", 320, 10},
                                           OffScreenPixel{"LeftOfTheScreen", -1, 10},
                                           OffScreenPixel{"BelowTheScreen", 10, 200},
                                           OffScreenPixel{"AboveTheScreen", 10, -1},
                                           OffScreenPixel{"FarAway", -32768, 32767}),
                         CaseName{});

TEST_F(GraphicsTest, CoordinateOutsideSixteenBitsStopsWithOverflow) {
  // 32767.5 is a half and rounds to the even 32768, one more than a signed 16-bit number holds.
  EXPECT_EQ(faultOf([&] { screen.setPixel(32767.5f, 0, 15); }), "Overflow");
}

TEST_F(GraphicsTest, ColourOutsideThePaletteStopsWithIllegalFunctionCall) {
  EXPECT_EQ(faultOf([&] { screen.setPixel(0, 0, 256); }), "Illegal function call");
}

// The pixels of the rectangle from (left, top) to (right, bottom), corners
// included.
PixelSet boxPixels(int left, int top, int right, int bottom) {
  // Corners must come in ascending order: with right < left or bottom < top the loops do not run
  // and the set is empty.
  PixelSet box;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) box.insert({x, y});
  }
  return box;
}

TEST_F(GraphicsTest, FillBoxTakesTheCornersInEitherOrder) {
  screen.fillBox(20, 20, 5, 5, 4);
  // The first result is saved and the screen cleared, so the second box cannot pass on pixels left
  // by the first.
  const PixelSet reversed = litPixels();
  screen.clearScreen();
  screen.fillBox(5, 5, 20, 20, 4);
  EXPECT_EQ(litPixels(), reversed);
  EXPECT_EQ(litPixels(), boxPixels(5, 5, 20, 20));
  EXPECT_EQ(screen.pixel(20, 5), 4);
}

TEST_F(GraphicsTest, FillBoxIsCutToTheScreen) {
  // Columns -5 to 3 and rows 190 to 250 shrink to 0 to 3 and 190 to 199. The second box must
  // vanish: pulling its corners in to the nearest edge would wrongly paint column 319.
  screen.fillBox(-5, 190, 3, 250, 4);
  screen.fillBox(400, -10, 330, 50, 4);  // wholly off the screen
  EXPECT_EQ(litPixels(), boxPixels(0, 190, 3, 199));
}

// --- Sprites ---

// The pixels of a sprite buffer, as bytes in memory order.
std::vector<std::uint8_t> spriteBytes(std::span<const std::uint16_t> sprite) {
  // Each word gives its low byte first. Shifts and masks make this order the same on any host.
  std::vector<std::uint8_t> bytes;
  for (const std::uint16_t word : sprite) {
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
  }
  return bytes;
}

TEST_F(GraphicsTest, CaptureStoresWidthTimesEightHeightAndThePixelsRowByRow) {
  drawPattern();
  // Twenty words are an exact fit: two header words take 4 bytes and 6 x 6 pixels take 36, 40
  // bytes in all.
  Sprite<20> forwards{};
  Sprite<20> backwards{};
  screen.captureSprite(5, 5, 10, 10, forwards);
  screen.captureSprite(10, 10, 5, 5, backwards);

  EXPECT_EQ(forwards, backwards);
  EXPECT_EQ(forwards[0], 48);
  EXPECT_EQ(forwards[1], 6);
  const std::vector<std::uint8_t> bytes = spriteBytes(forwards);
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 6; ++column) {
      // Pixels start after the 4 header bytes and rows follow each other without padding. Row 2,
      // column 3 is byte 4 + 2 * 6 + 3 = 19 and holds pixel (8, 7), colour (56 + 91) % 256 = 147.
      EXPECT_EQ(bytes[4 + static_cast<std::size_t>(row * 6 + column)], screen.pixel(5 + column, 5 + row))
          << "row " << row << ", column " << column;
    }
  }
}

TEST_F(GraphicsTest, CaptureIntoATooSmallBufferStopsWithIllegalFunctionCall) {
  Sprite<19> tooSmall{};  // a 6 x 6 block needs 4 + 36 bytes, 20 words
  EXPECT_EQ(faultOf([&] { screen.captureSprite(5, 5, 10, 10, tooSmall); }), "Illegal function call");
  // The buffer must still be all zeros, so the size has to be checked before the header or a pixel
  // is written.
  EXPECT_EQ(tooSmall, Sprite<19>{});
}

// Word 0 holds at most 8191 pixels times 8 and word 1 at most 65535 rows, so a
// larger block is refused even when the buffer could hold it.
TEST_F(GraphicsTest, CaptureOfABlockItsHeaderCannotDescribeStopsWithIllegalFunctionCall) {
  // 40000 words are 80000 bytes, enough for both blocks: the first needs 4 + 65536 bytes, the
  // second 4 + 8192. The refusal therefore comes from the header limits and not from the buffer
  // size.
  std::vector<std::uint16_t> large(40000);
  // One column, but 32767 + 32768 + 1 = 65536 rows, one more than word 1 can hold.
  EXPECT_EQ(faultOf([&] { screen.captureSprite(5, -32768, 5, 32767, large); }), "Illegal function call");
  // One row of 8192 pixels; 8192 * 8 = 65536 no longer fits word 0.
  EXPECT_EQ(faultOf([&] { screen.captureSprite(-4096, 5, 4095, 5, large); }), "Illegal function call");
  EXPECT_EQ(large, std::vector<std::uint16_t>(40000));
}

TEST_F(GraphicsTest, PlacingAHeaderThatClaimsMoreThanTheBufferStopsWithIllegalFunctionCall) {
  // The buffer has 40 bytes. placeSprite must work out the size from the header and compare it
  // with the buffer before reading pixels beyond its end.
  Sprite<20> sprite{};
  sprite[0] = 7 * 8;  // 7 x 6 pixels would need 46 bytes
  sprite[1] = 6;
  EXPECT_EQ(faultOf([&] { screen.placeSprite(sprite, 0, 0, PlaceMode::Copy); }), "Illegal function call");
}

TEST_F(GraphicsTest, CopyPlacementWritesEveryPixelOfTheBlockBlackIncluded) {
  screen.setPixel(1, 1, 14);
  Sprite<20> sprite{};
  screen.captureSprite(0, 0, 5, 5, sprite);  // one yellow pixel among 35 black ones
  // Drawn after the capture, so that the black sprite pixels have colour 2 to overwrite. The block
  // covers (101, 102) to (106, 107), and the captured yellow pixel (1, 1) lands on (102, 103).
  screen.fillBox(100, 100, 110, 110, 2);

  screen.placeSprite(sprite, 101, 102, PlaceMode::Copy);

  EXPECT_EQ(screen.pixel(102, 103), 14);
  EXPECT_EQ(screen.pixel(101, 102), 0);
  EXPECT_EQ(screen.pixel(106, 107), 0);
  EXPECT_EQ(screen.pixel(100, 102), 2);  // just outside the block
  EXPECT_EQ(screen.pixel(107, 107), 2);
}

TEST_F(GraphicsTest, XorPlacementCombinesWithTheScreenAndTwiceRestoresIt) {
  drawPattern();
  Sprite<20> sprite{};
  screen.captureSprite(40, 40, 45, 45, sprite);
  const auto before = pixels();

  screen.placeSprite(sprite, 100, 50, PlaceMode::Xor);
  // The picture is stored row by row, so pixel (x, y) is at y * width + x. Here 70 on the screen
  // and 32 in the sprite give 70 ^ 32 = 102; a second xor with 32 brings back 70.
  EXPECT_EQ(screen.pixel(100, 50), before[50 * kScreenWidth + 100] ^ before[40 * kScreenWidth + 40]);
  screen.placeSprite(sprite, 100, 50, PlaceMode::Xor);

  EXPECT_EQ(pixels(), before);
}

TEST_F(GraphicsTest, XorPlacementOverItsOwnCopyClearsTheRectangle) {
  drawPattern();
  Sprite<20> sprite{};
  screen.captureSprite(40, 40, 45, 45, sprite);
  // Blackens the screen but not the sprite, which was captured before. Xor with 0 then shows the
  // sprite's own colours.
  screen.fillBox(0, 0, 319, 199, 0);

  screen.placeSprite(sprite, 200, 100, PlaceMode::Xor);  // onto black: shows as captured
  // Offset (3, 4) in the block was captured from (43, 44): (301 + 572) % 256 = 105.
  EXPECT_EQ(screen.pixel(203, 104), (43 * 7 + 44 * 13) % 256);
  screen.placeSprite(sprite, 200, 100, PlaceMode::Copy);
  screen.placeSprite(sprite, 200, 100, PlaceMode::Xor);

  EXPECT_EQ(litPixels(), PixelSet{});
}

TEST_F(GraphicsTest, BlockElevenWideAtX309EndsAtTheLastColumn) {
  screen.fillBox(0, 0, 10, 0, 5);
  // 4 header bytes and 11 pixels make 15 bytes, rounded up to 8 words.
  Sprite<8> sprite{};
  screen.captureSprite(0, 0, 10, 0, sprite);
  screen.clearScreen();

  screen.placeSprite(sprite, 309, 20, PlaceMode::Copy);
  EXPECT_EQ(litPixels(), boxPixels(309, 20, 319, 20));
  screen.clearScreen();
  // Columns 310 to 320 are asked for. The last is dropped and must not wrap round to the start of
  // the next row.
  screen.placeSprite(sprite, 310, 20, PlaceMode::Copy);  // one column cut off
  EXPECT_EQ(litPixels(), boxPixels(310, 20, 319, 20));
}

struct PartlyOffScreenBlock {
  const char* name;
  int left;
  int top;
};
void PrintTo(const PartlyOffScreenBlock& c, std::ostream* os) { *os << c.name; }

class PartlyOffScreenBlockTest : public ::testing::TestWithParam<PartlyOffScreenBlock>, protected HeadlessGraphics {};

// The explosion saves the rectangle around its centre, draws over it and puts
// it back, even when the rectangle reaches beyond the screen. Its buffer holds
// the rectangle of the explosion before: what lies off the screen is stored
// as 0 all the same.
TEST_P(PartlyOffScreenBlockTest, PlacedBackWhereItWasCapturedRestoresThePicture) {
  // Colours run from 1 to 200 and are never 0, so a stored 0 can only stand for a place off the
  // screen.
  const auto colourAt = [](int x, int y) { return static_cast<std::int16_t>((x + 3 * y) % 200 + 1); };
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x)
      screen.setPixel(static_cast<float>(x), static_cast<float>(y), colourAt(x, y));
  }
  const auto before = screen.picture().pixels;
  const auto left = static_cast<float>(GetParam().left);
  const auto top = static_cast<float>(GetParam().top);
  constexpr int kSide = 21;
  // 4 + 441 = 445 bytes; the added 1 rounds the halving up to 223 words.
  Sprite<(4 + kSide * kSide + 1) / 2> background{};
  // Stale non-zero contents: if the capture skipped the places off the screen, 0xA5 would remain
  // there and the byte check would fail.
  background.fill(0xA5A5);
  screen.captureSprite(left, top, left + kSide - 1, top + kSide - 1, background);
  EXPECT_EQ(background[0], kSide * 8);
  EXPECT_EQ(background[1], kSide);
  const std::vector<std::uint8_t> bytes = spriteBytes(background);
  for (int row = 0; row < kSide; ++row) {
    for (int column = 0; column < kSide; ++column) {
      const int x = GetParam().left + column;
      const int y = GetParam().top + row;
      const bool onScreen = x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
      // For TopLeft the first 12 rows and the first 7 columns are off the screen, so byte 4 + 12 *
      // 21 + 7 = 263 is the first to hold a real pixel, (0, 0) with colour 1.
      EXPECT_EQ(bytes[4 + static_cast<std::size_t>(row * kSide + column)], onScreen ? colourAt(x, y) : 0)
          << "row " << row << ", column " << column;
    }
  }

  for (const PlaceMode mode : {PlaceMode::Copy, PlaceMode::Xor}) {
    screen.fillBox(left, top, left + kSide - 1, top + kSide - 1, 0);  // over black, xor shows the block too
    screen.placeSprite(background, left, top, mode);
    EXPECT_EQ(screen.picture().pixels, before);
  }
}

// The first two blocks straddle a corner. The last two lie wholly off the screen, so nothing but
// zeros is captured and placing them must leave the picture alone.
INSTANTIATE_TEST_SUITE_P(Corners, PartlyOffScreenBlockTest,
                         ::testing::Values(PartlyOffScreenBlock{"TopLeft", -7, -12},
                                           PartlyOffScreenBlock{"BottomRight", 310, 190},
                                           PartlyOffScreenBlock{"BeyondTheLeftEdge", -40, 50},
                                           PartlyOffScreenBlock{"BelowTheBottom", 100, 230}),
                         CaseName{});

// --- Palette ---

TEST_F(GraphicsTest, PaletteEntryTakesRedGreenAndBlueFromThePackedColour) {
  screen.setPixel(7, 7, 95);
  screen.setPaletteEntry(95, 60);
  EXPECT_EQ(screen.paletteEntry(95), (Rgb6{60, 0, 0}));
  // Red is the lowest byte, green the next and blue the third, so 1 + 512 + 4128768 unpacks to {1,
  // 2, 63}.
  screen.setPaletteEntry(100, 1 + 256 * 2 + 65536 * 63);
  EXPECT_EQ(screen.paletteEntry(100), (Rgb6{1, 2, 63}));
  EXPECT_EQ(screen.pixel(7, 7), 95);  // the pixel keeps its index
}

TEST_F(GraphicsTest, PackedColourMinusOneChangesNothing) {
  screen.setPaletteEntry(95, 60);
  // The entry was first moved to {60, 0, 0}, so -1 is shown to keep the current colour and not to
  // bring back the default.
  screen.setPaletteEntry(95, -1);
  EXPECT_EQ(screen.paletteEntry(95), (Rgb6{60, 0, 0}));
}

struct RefusedPaletteEntry {
  const char* name;
  std::int16_t index;
  std::int32_t packed;
};
void PrintTo(const RefusedPaletteEntry& c, std::ostream* os) { *os << c.name; }

class RefusedPaletteEntryTest : public ::testing::TestWithParam<RefusedPaletteEntry>, protected HeadlessGraphics {};

TEST_P(RefusedPaletteEntryTest, StopsWithIllegalFunctionCallAndKeepsTheEntry) {
  // The whole palette is saved, so a refused index that changed some other entry would be noticed
  // too.
  const auto before = screen.picture().palette;
  EXPECT_EQ(faultOf([&] { screen.setPaletteEntry(GetParam().index, GetParam().packed); }), "Illegal function call");
  EXPECT_EQ(screen.picture().palette, before);
}

// The largest component is 63, so 64 is tried in each of the three bytes. 1 << 24 leaves those
// bytes at 0 and is refused for the bit above them. -2 is next to the accepted -1, and 256 and -1
// are the first indexes past either end.
INSTANTIATE_TEST_SUITE_P(
    BadValues, RefusedPaletteEntryTest,
    ::testing::Values(RefusedPaletteEntry{"RedOf64", 95, 64}, RefusedPaletteEntry{"GreenOf64", 95, 64 * 256},
                      RefusedPaletteEntry{"BlueOf64", 95, 64 * 65536},
                      RefusedPaletteEntry{"AboveAllComponents", 95, 1 << 24}, RefusedPaletteEntry{"MinusTwo", 95, -2},
                      RefusedPaletteEntry{"IndexAbove255", 256, 0}, RefusedPaletteEntry{"NegativeIndex", -1, 0}),
    CaseName{});

}  // namespace
}  // namespace kestovan
