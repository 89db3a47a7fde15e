#include "programs/icon/icon_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestovan::icon {
namespace {

// '.' black sky, 'B' the blue castle, 'G' the tank's green, 'g' the ground.
std::uint8_t colourOf(char mark) {
  switch (mark) {
    case 'B':
      return 1;
    case 'G':
      return 2;
    case 'g':
      return 10;
    default:
      return 0;
  }
}

// The art is a picture's rows, one a line, each line ended.
void expectPicture(const IconPicture& picture, std::string_view art) {
  art.remove_prefix(1);  // the line break after the opening of the raw text
  const auto rowLength = static_cast<std::size_t>(picture.size) + 1;
  ASSERT_EQ(art.size(), rowLength * static_cast<std::size_t>(picture.size)) << "art of another size";
  ASSERT_EQ(picture.pixels.size(), static_cast<std::size_t>(picture.size * picture.size));
  for (int y = 0; y < picture.size; ++y) {
    for (int x = 0; x < picture.size; ++x) {
      const char mark = art[static_cast<std::size_t>(y) * rowLength + static_cast<std::size_t>(x)];
      EXPECT_EQ(picture.pixel(x, y), colourOf(mark)) << "at " << x << ", " << y;
    }
  }
}

// The castle stands on the ground as in the game, the tank facing it.
constexpr std::string_view kScene = R"(
................................
................................
................................
................................
................................
................................
................................
................................
.BBB...B...B...BB...............
.BBB...B...B...BB...............
.BBB...B...B...BB...............
.BBBBBBBBBBBBBBBB...............
.BBBBBBBBBBBBBBBB...............
.BBBBBBBBBBBBBBBB...............
.BBBBBBBBBBBBBBBB...............
.BBBBBBBBBBBBBBBB...............
.BBBBBBBBBBBBBBBB.......GGGG....
.BBBBBBBBBBBBBBBB...GGGGGGGG....
.BBBBB......BBBBB.......GGGG....
.BBBBB......BBBBB....GGGGGGGGG..
.BBBBB......BBBBB...GGGGGGGGGG..
.BBBBB......BBBBB...GGGGGGGGGG..
.BBBBB......BBBBB...G...GG...G..
.BBBBB......BBBBB....GGG..GGG...
gggggggggggggggggggggggggggggggg
gggggggggggggggggggggggggggggggg
gggggggggggggggggggggggggggggggg
gggggggggggggggggggggggggggggggg
gggggggggggggggggggggggggggggggg
gggggggggggggggggggggggggggggggg
gggggggggggggggggggggggggggggggg
gggggggggggggggggggggggggggggggg
)";

TEST(IconSceneTest, ShowsTheGamesCastleAndTankOnTheGround) { expectPicture(drawIconScene(), kScene); }

// The 16 PC colours of the default palette, components of 0, 21, 42 and 63
// showing as 0x00, 0x55, 0xAA and 0xFF.
TEST(IconSceneTest, ColoursComeFromTheDefaultPalette) {
  EXPECT_EQ(
      drawIconScene().palette,
      (std::vector<std::uint32_t>{0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF}));
}

TEST(IconScaleTest, SmallestIconKeepsTheCastlesThreeNotches) {
  constexpr std::string_view kSmallest = R"(
................
................
................
................
BB.B.B.B........
BBBBBBBB........
BBBBBBBB........
BBBBBBBB........
BBBBBBBB..GGGG..
BBB...BB..GGGGG.
BBB...BB..GGGGG.
BBB...BB..GG.G..
gggggggggggggggg
gggggggggggggggg
gggggggggggggggg
gggggggggggggggg
)";
  expectPicture(scaledTo(drawIconScene(), 16), kSmallest);
}

// Sizes that are whole multiples of the scene: each scene pixel becomes a
// square block.
class WholeMultipleTest : public ::testing::TestWithParam<int> {};

TEST_P(WholeMultipleTest, EveryScenePixelBecomesASquareBlock) {
  const IconPicture scene = drawIconScene();
  const int size = GetParam();
  const IconPicture icon = scaledTo(scene, size);
  ASSERT_EQ(icon.size, size);
  ASSERT_EQ(icon.pixels.size(), static_cast<std::size_t>(size * size));
  EXPECT_EQ(icon.palette, scene.palette);
  const int block = size / scene.size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      ASSERT_EQ(icon.pixel(x, y), scene.pixel(x / block, y / block)) << "at " << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(IconSizes, WholeMultipleTest, ::testing::Values(32, 64, 128, 256),
                         [](const ::testing::TestParamInfo<int>& size) { return "Size" + std::to_string(size.param); });

// At one and a half times the scene, the scene's pixels alternate between one
// and two pixels wide, and the ground line lands exactly at 1.5 times its row.
TEST(IconScaleTest, OneAndAHalfTimesKeepsTheGroundLineInPlace) {
  const IconPicture icon = scaledTo(drawIconScene(), 48);
  ASSERT_EQ(icon.size, 48);
  for (int x = 0; x < icon.size; ++x) {
    EXPECT_EQ(icon.pixel(x, 36), colourOf('g')) << "ground at " << x;
    EXPECT_NE(icon.pixel(x, 35), colourOf('g')) << "above the ground at " << x;
  }
  EXPECT_EQ(icon.pixel(0, 12), colourOf('.'));  // left of the castle
  EXPECT_EQ(icon.pixel(1, 12), colourOf('B'));  // the castle's top-left corner
  EXPECT_EQ(icon.pixel(1, 11), colourOf('.'));
}

// The maskable icon: the scene at half the size in the middle, black around
// it, so that the smallest mask, a circle of 80 % of the icon, leaves all of
// it (the corners of the middle square lie 0.35 of the size from the centre).
TEST(MaskableIconTest, HoldsTheSceneInTheMiddleOnBlack) {
  const IconPicture scene = drawIconScene();
  const IconPicture icon = maskableOf(scene, 128);
  ASSERT_EQ(icon.size, 128);
  EXPECT_EQ(icon.palette, scene.palette);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      const bool inMiddle = x >= 32 && x < 96 && y >= 32 && y < 96;
      const std::uint8_t expected = inMiddle ? scene.pixel((x - 32) / 2, (y - 32) / 2) : colourOf('.');
      ASSERT_EQ(icon.pixel(x, y), expected) << "at " << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace kestovan::icon
