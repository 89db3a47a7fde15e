/*
 * Compares the sprites captured during battlefield setup with drawings made of text, and checks
 * that capturing them leaves a black screen. The drawings give only the shape, so one castle
 * drawing serves both castles with different colours.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "scene/scene.h"
#include "support/headless_game.h"
#include "support/screen_checks.h"

namespace kestovan::testing {
namespace {

using Art = std::vector<std::string_view>;

// '#' is the sprite's colour, '.' black.
void expectSpriteDrawn(std::span<const std::uint16_t> sprite, const Art& art, std::uint8_t colour) {
  // The sizes are asserted first, because the loops below index the drawing by the sprite's own
  // height and width.
  ASSERT_EQ(spriteHeight(sprite), static_cast<int>(art.size()));
  // The width comes from the first row, so a drawing needs at least one row and all its rows
  // equally long.
  ASSERT_EQ(spriteWidth(sprite), static_cast<int>(art[0].size()));
  for (int y = 0; y < spriteHeight(sprite); ++y) {
    for (int x = 0; x < spriteWidth(sprite); ++x) {
      const std::uint8_t expected = art[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#' ? colour : 0;
      EXPECT_EQ(spritePixel(sprite, x, y), expected) << "at " << x << ", " << y;
    }
  }
}

// Sixteen rows of sixteen: three with notches three pixels wide, seven solid, and six with a door
// six pixels wide.
const Art kCastle{
    "###...#...#...##", "###...#...#...##", "###...#...#...##", "################",
    "################", "################", "################", "################",
    "################", "################", "#####......#####", "#####......#####",
    "#####......#####", "#####......#####", "#####......#####", "#####......#####",
};

const Art kTank{
    "....####...", "########...", "....####...", ".#########.",
    "##########.", "##########.", "#...##...#.", ".###..###..",
};

// The barrel's tip in the top-left corner.
const Art kFiringTank{
    "#...####...", ".##.####...", "...#####...", ".#########.",
    "##########.", "##########.", "#...##...#.", ".###..###..",
};

class SpritesTest : public ::testing::Test {
 protected:
  void SetUp() override { game.setUpBattlefield(); }
  HeadlessGame game;
};

TEST_F(SpritesTest, CastlesAreBlocksWithThreeNotchesAndADoor) {
  expectSpriteDrawn(game.state().blueCastleSprite, kCastle, 1);
  expectSpriteDrawn(game.state().redCastleSprite, kCastle, 4);
}

TEST_F(SpritesTest, TanksFaceLeftWithTheBarrelLevelOrRaised) {
  expectSpriteDrawn(game.state().tankSprite, kTank, 2);
  expectSpriteDrawn(game.state().firingTankSprite, kFiringTank, 2);
}

// Does without the fixture so that no battlefield is drawn afterwards; a pixel left over from
// drawSprites would still show.
TEST(SpritesClearTest, ScreenIsClearedAfterTheLastCapture) {
  HeadlessGame game;
  game.screen.setGraphicsMode();
  drawSprites(*game.game);
  EXPECT_EQ(pixelsOfColour(game.screen.picture(), colours::kBlack),
            static_cast<int>(game.screen.picture().pixels.size()));
}

}  // namespace
}  // namespace kestovan::testing
