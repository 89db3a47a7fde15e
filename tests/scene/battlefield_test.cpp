/*
 * Checks the picture and the state left by setting up a battlefield at several times of day. The
 * randomFieldAt helper replays the setup's random draws on a separate screen, and the tests
 * compare the game's castle place, star pixels and closing random state with that replay. All
 * values come from one seeded sequence, so the replay has to draw in the same order as the game.
 * Stars can land on the planet or a castle, which is why the pixel tests look places up in the
 * replayed star map.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <utility>

#include "core/battlefield_layout.h"
#include "support/case_name.h"
#include "support/headless_game.h"
#include "support/screen_checks.h"

namespace kestovan::testing {
namespace {

constexpr int kCastleTop = static_cast<int>(layout::kCastleTop);
constexpr int kGroundLine = static_cast<int>(layout::kGroundTop);
constexpr int kCastleSize = 16;
constexpr std::uint8_t kGroundColour = 10;

// What the clock-seeded random numbers make of a battlefield drawn at a start
// time: the red castle's place and the stars, the last star on a pixel
// winning.
struct RandomField {
  float redCastleX = 0;
  std::map<std::pair<int, int>, std::uint8_t> stars;
  std::uint32_t randomState = 0;
};

RandomField randomFieldAt(std::uint32_t startCentiseconds) {
  // The replay has a device and screen of its own, so its draws do not disturb the random state of
  // the game under test.
  HeadlessDevice device(ticksAtTimeOfDay(startCentiseconds));
  Screen screen(device);
  screen.seedRandom(screen.clockSeconds());
  // The product is taken in double and then floored: a unit of 0.5 with scale 175 gives 87.
  const auto draw = [&screen](double scale) { return std::floor(static_cast<double>(screen.randomUnit()) * scale); };
  RandomField field;
  // The castle's draw comes before those of the stars. A draw of 49 places it at 224, as at noon;
  // a draw of 110 or more is held at 285.
  field.redCastleX = static_cast<float>(std::min(draw(175) + 175, 285.0));
  for (int star = 0; star < 75; ++star) {
    // The order of the three draws matters: x, then y, then colour. Separate statements keep it
    // fixed.
    const int x = static_cast<int>(draw(319));
    const int y = static_cast<int>(draw(120)) + 30;
    field.stars[{x, y}] = static_cast<std::uint8_t>(std::floor(static_cast<double>(screen.randomUnit()) * 15 + 15));
  }
  // Taken after 226 draws, one for the castle and three for each of 75 stars, so a draw too many
  // or too few in the game can be noticed.
  field.randomState = screen.randomState();
  return field;
}

// All four edges belong to the box, so callers pass the last column and row, such as 15 + 16 - 1 =
// 30 for the blue castle's right edge.
bool inBox(int x, int y, int left, int top, int right, int bottom) {
  return x >= left && x <= right && y >= top && y <= bottom;
}

struct StartCase {
  const char* name;
  std::uint32_t startCentiseconds;
  float redCastleX;
};
// GoogleTest finds this overload by the argument's namespace and shows the case's name in its
// messages.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class BattlefieldTest : public ::testing::TestWithParam<StartCase> {
 protected:
  void SetUp() override { game.setUpBattlefield(); }
  HeadlessGame game{GetParam().startCentiseconds};
  const Picture& picture() { return game.screen.picture(); }
};

TEST_P(BattlefieldTest, RedCastleStandsWhereTheClockSeededDrawPutsIt) {
  // The number in the table is a check independent of the replay, which could otherwise share a
  // mistake with the game.
  EXPECT_EQ(game.state().redCastleX, GetParam().redCastleX);
  EXPECT_EQ(game.state().redCastleX, randomFieldAt(GetParam().startCentiseconds).redCastleX);
}

TEST_P(BattlefieldTest, GroundFillsRow175Down) {
  for (int y = kGroundLine; y < kScreenHeight; ++y) {
    // ASSERT stops at the first wrong pixel instead of reporting thousands.
    for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(picture().pixel(x, y), kGroundColour) << x << ", " << y;
  }
}

TEST_P(BattlefieldTest, CastlesStandOnTheGround) {
  const GameState& s = game.state();
  EXPECT_TRUE(showsSprite(picture(), s.blueCastleSprite, 15, kCastleTop));
  EXPECT_TRUE(showsSprite(picture(), s.redCastleSprite, static_cast<int>(s.redCastleX), kCastleTop));
}

TEST_P(BattlefieldTest, StarsComeFromTheSeededRandomNumbers) {
  const RandomField field = randomFieldAt(GetParam().startCentiseconds);
  for (const auto& [place, colour] : field.stars) {
    EXPECT_EQ(picture().pixel(place.first, place.second), colour) << place.first << ", " << place.second;
  }
  EXPECT_EQ(game.screen.randomState(), field.randomState);
}

// Apart from the planet, the castles and the stars the sky is black.
TEST_P(BattlefieldTest, SkyHoldsOnlyPlanetCastlesAndStars) {
  const RandomField field = randomFieldAt(GetParam().startCentiseconds);
  const int redLeft = static_cast<int>(game.state().redCastleX);
  for (int y = 0; y < kGroundLine; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // The planet's box is left out here because PlanetHasItsDiscBandsAndSpot checks its colours.
      if (field.stars.contains({x, y}) || inBox(x, y, 172, 38, 188, 53) ||
          inBox(x, y, 15, kCastleTop, 15 + kCastleSize - 1, kGroundLine - 1) ||
          inBox(x, y, redLeft, kCastleTop, redLeft + kCastleSize - 1, kGroundLine - 1)) {
        continue;
      }
      ASSERT_EQ(picture().pixel(x, y), 0) << x << ", " << y;
    }
  }
}

TEST_P(BattlefieldTest, PlanetHasItsDiscBandsAndSpot) {
  const RandomField field = randomFieldAt(GetParam().startCentiseconds);
  // Stars fall in columns and rows that include the planet's box, so a star may hide any of the
  // pixels checked here.
  const auto expectUnlessStar = [&](int x, int y, std::uint8_t colour) {
    if (!field.stars.contains({x, y})) {
      EXPECT_EQ(picture().pixel(x, y), colour) << x << ", " << y;
    }
  };
  for (int x = 172; x <= 188; ++x) expectUnlessStar(x, 45, 4);  // the middle band
  for (int x = 172; x <= 188; ++x) expectUnlessStar(x, 43, 12);
  expectUnlessStar(180, 38, 9);  // top of the disc
  expectUnlessStar(180, 53, 9);  // bottom of the lower set
  expectUnlessStar(182, 49, 4);  // the spot's centre ring
  // Colour 0 is allowed too, for the parts of the box that the disc does not cover.
  for (int y = 38; y <= 53; ++y) {
    for (int x = 172; x <= 188; ++x) {
      if (field.stars.contains({x, y})) continue;
      const std::uint8_t pixel = picture().pixel(x, y);
      EXPECT_TRUE(pixel == 0 || pixel == 4 || pixel == 9 || pixel == 12) << x << ", " << y;
    }
  }
}

// Noon plus 5 hundredths reads one tick later and reseeds differently; the
// draws at 9:00:30 and midnight fall at or past 285 and are held there.
const StartCase kStarts[] = {
    {"Noon", HeadlessGame::kNoon, 224},
    {"OneTickAfterNoon", HeadlessGame::kNoon + 5, 189},
    {"HeldAtTheRightAt9h00m30s", 9 * kCentisecondsPerHour + 3000, 285},
    {"HeldAtTheRightAtMidnight", 0, 285},
};
INSTANTIATE_TEST_SUITE_P(Starts, BattlefieldTest, ::testing::ValuesIn(kStarts), CaseName{});

}  // namespace
}  // namespace kestovan::testing
