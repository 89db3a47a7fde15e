#include "effects/explosion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "support/case_name.h"
#include "support/headless_game.h"
#include "support/screen_checks.h"

namespace kestovan::testing {
namespace {

constexpr int kFirstRampEntry = 100;
constexpr int kLastRampEntry = 131;

struct ExplosionCall {
  std::int16_t green = 20;
  std::int16_t blue = 0;
  std::int16_t red = 0;
  float centreX = 160;
  float centreY = 100;
  float size = 6;
};

struct Seen {
  float centreX, centreY, size;
  std::int16_t green, blue;
  float seedClock;
};

struct ExplosionWatcher : GameWatcher {
  std::vector<Seen> seen;
  void explosionBegins(float centreX, float centreY, float size, std::int16_t green, std::int16_t blue,
                       float seedClock) override {
    seen.push_back({centreX, centreY, size, green, blue, seedClock});
  }
};

// An explosion over the battlefield as drawn at start-up.
class ExplosionTest : public ::testing::Test {
 protected:
  void SetUp() override { game.setUpBattlefield(); }
  void explode(ExplosionCall& call) {
    kestovan::explode(*game.game, call.green, call.blue, call.red, call.centreX, call.centreY, call.size);
  }
  Rgb6 entry(int index) { return game.screen.paletteEntry(index); }
  HeadlessGame game;
};

struct Rectangle {
  int left, top, right, bottom;
};

struct PlaceCase {
  const char* name;
  float centreX, centreY, size;
  Rectangle saved;  // as the game state holds it
  std::uint32_t frames;
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class ExplosionPlaceTest : public ExplosionTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(ExplosionPlaceTest, PutsBackExactlyWhatItFound) {
  const PlaceCase& c = GetParam();
  const Picture before = game.screen.picture();
  const std::uint32_t startTicks = game.device.elapsedTicks();
  ExplosionCall call{.centreX = c.centreX, .centreY = c.centreY, .size = c.size};
  explode(call);
  EXPECT_EQ(game.device.elapsedTicks() - startTicks, c.frames);
  EXPECT_TRUE(game.screen.picture().pixels == before.pixels);
  const GameState& s = game.state();
  EXPECT_EQ(s.explosionLeft, c.saved.left);
  EXPECT_EQ(s.explosionTop, c.saved.top);
  EXPECT_EQ(s.explosionRight, c.saved.right);
  EXPECT_EQ(s.explosionBottom, c.saved.bottom);
}

// While it plays, the arcs stay inside the rectangle it saved, cut to the
// screen, and are drawn in the ramp's colours or blanked to black.
TEST_P(ExplosionPlaceTest, ArcsStayInsideTheSavedRectangle) {
  const PlaceCase& c = GetParam();
  const Picture before = game.screen.picture();
  const Rectangle onScreen{std::max(c.saved.left, 0), std::max(c.saved.top, 0), std::min(c.saved.right, 319),
                           std::min(c.saved.bottom, 199)};
  int rampPixelsSeen = 0;
  game.device.onTickEnd = [&](std::uint32_t, const Picture& picture) {
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const std::uint8_t pixel = picture.pixel(x, y);
        if (pixel == before.pixel(x, y)) continue;
        ASSERT_TRUE(x >= onScreen.left && x <= onScreen.right && y >= onScreen.top && y <= onScreen.bottom)
            << x << ", " << y;
        ASSERT_TRUE(pixel == 0 || (pixel >= kFirstRampEntry && pixel <= kLastRampEntry)) << int{pixel};
        if (pixel != 0) ++rampPixelsSeen;
      }
    }
  };
  ExplosionCall call{.centreX = c.centreX, .centreY = c.centreY, .size = c.size};
  explode(call);
  const bool centreNearTheScreen = c.saved.left <= c.saved.right && c.saved.top <= c.saved.bottom;
  EXPECT_EQ(rampPixelsSeen > 0, centreNearTheScreen && c.size >= 6);
}

// The rectangle is centre +- size rounded halves to even, raised to 0 and
// lowered to 319 and 199. A centre further than size off the screen leaves
// crossed corners and nothing of the explosion on the screen.
const PlaceCase kPlaces[] = {
    {"MidField", 160, 100, 30, {130, 70, 190, 130}, 30},
    {"GroundHit", 100, 176, 6, {94, 170, 106, 182}, 6},
    {"HalvesRoundToEven", 100.5f, 120.5f, 6, {94, 114, 106, 126}, 6},
    {"BlueCastleHit", 30, 162, 50, {0, 112, 80, 199}, 50},
    {"NearTheTopLeftCorner", 2, 3, 30, {0, 0, 32, 33}, 30},
    {"NearTheBottomRightCorner", 316, 197, 50, {266, 147, 319, 199}, 50},
    {"JustOffTheLeftEdge", -4, 150, 6, {0, 144, 2, 156}, 6},
    {"FarOffTheLeftEdge", -20, 180, 6, {0, 174, -14, 186}, 6},
    {"FarOffTheRightEdge", 332, 175, 6, {326, 169, 319, 181}, 6},
    {"FarBelowTheBottom", 100, 210, 6, {94, 204, 106, 199}, 6},
    {"SizeZeroPlaysOneFrame", 160, 100, 0, {160, 100, 160, 100}, 1},
};
INSTANTIATE_TEST_SUITE_P(Places, ExplosionPlaceTest, ::testing::ValuesIn(kPlaces), CaseName{});

struct RampCase {
  const char* name;
  std::int16_t green, blue;
  Rgb6 entry100, entry114, entry115, entry130;
  std::int16_t greenAfter;
};
void PrintTo(const RampCase& c, std::ostream* os) { *os << c.name; }

class ExplosionRampTest : public ExplosionTest, public ::testing::WithParamInterface<RampCase> {};

TEST_P(ExplosionRampTest, SetsThePaletteRampAndLeavesTheLevelsWhereItEnds) {
  const RampCase& c = GetParam();
  ExplosionCall call{.green = c.green, .blue = c.blue, .red = 7};
  explode(call);
  EXPECT_EQ(entry(100), c.entry100);
  EXPECT_EQ(entry(114), c.entry114);
  EXPECT_EQ(entry(115), c.entry115);
  EXPECT_EQ(entry(130), c.entry130);
  EXPECT_EQ(entry(131), (Rgb6{0, 0, 0}));
  EXPECT_EQ(call.green, c.greenAfter);
  EXPECT_EQ(call.red, 1);
  EXPECT_EQ(call.blue, c.blue);
  for (int index = 101; index <= 130; ++index) {
    EXPECT_EQ(entry(index).red, entry(index - 1).red - 2) << index;
    EXPECT_EQ(entry(index).blue, c.blue) << index;
  }
}

// The callers' colour levels: a rock hit (green 20), the red castle (0) and
// the blue castle (green 0, blue 30).
const RampCase kRamps[] = {
    {"RockHit", 20, 0, {63, 20, 0}, {35, 48, 0}, {33, 50, 0}, {3, 20, 0}, 18},
    {"RedCastleHit", 0, 0, {63, 0, 0}, {35, 28, 0}, {33, 30, 0}, {3, 0, 0}, -2},
    {"BlueCastleHit", 0, 30, {63, 0, 30}, {35, 28, 30}, {33, 30, 30}, {3, 0, 30}, -2},
};
INSTANTIATE_TEST_SUITE_P(Callers, ExplosionRampTest, ::testing::ValuesIn(kRamps), CaseName{});

TEST_F(ExplosionTest, TellsTheWatcherAndLeavesTheLastTickReadingInFlightTime) {
  ExplosionWatcher watcher;
  game.game->watcher = &watcher;
  const float clockBefore = game.screen.clockSeconds();
  ExplosionCall call{.green = 0, .blue = 30, .centreX = 30, .centreY = 162, .size = 50};
  explode(call);
  ASSERT_EQ(watcher.seen.size(), 1U);
  const Seen& seen = watcher.seen[0];
  EXPECT_EQ(seen.centreX, 30);
  EXPECT_EQ(seen.centreY, 162);
  EXPECT_EQ(seen.size, 50);
  EXPECT_EQ(seen.green, 0);
  EXPECT_EQ(seen.blue, 30);
  EXPECT_EQ(seen.seedClock, clockBefore);
  const float clockAfter = game.screen.clockSeconds();
  EXPECT_GT(game.state().flightTime, clockBefore);
  EXPECT_LT(game.state().flightTime, clockAfter);
}

// --- An explosion centred just past a half pixel ---

struct JustPastAHalf {
  const char* name;
  float centreX, centreY, size;
  std::int16_t left, top, right, bottom;  // the saved rectangle
};
void PrintTo(const JustPastAHalf& c, std::ostream* os) { *os << c.name; }

class ExplosionJustPastAHalfTest : public ::testing::TestWithParam<JustPastAHalf> {
 protected:
  void SetUp() override { game.setUpBattlefield(); }
  HeadlessGame game;
};

// A tank's x runs in steps of 0.5 and 0.8 and so lands just past a half, as
// a rock's position can. The arcs are centred on the centre's nearest pixel,
// and the rectangle reaches exactly size pixels beyond it on every side,
// even where centre + size in single precision would round to the half
// below: no arc is drawn outside what is saved and put back.
TEST_P(ExplosionJustPastAHalfTest, SavesTheRectangleAroundTheArcsCentre) {
  const JustPastAHalf& c = GetParam();
  constexpr int kExplosions = 8;  // each seeded anew from the clock
  const auto before = game.screen.picture().pixels;
  for (int explosion = 0; explosion < kExplosions; ++explosion) {
    std::int16_t green = 20;
    std::int16_t blue = 0;
    std::int16_t red = 0;
    float centreX = c.centreX;
    float centreY = c.centreY;
    float size = c.size;
    explode(*game.game, green, blue, red, centreX, centreY, size);
    const auto& after = game.screen.picture().pixels;
    const auto changed = std::mismatch(before.begin(), before.end(), after.begin()).first - before.begin();
    ASSERT_EQ(changed, std::ssize(before)) << "explosion " << explosion << " left pixel " << changed % kScreenWidth
                                           << ", " << changed / kScreenWidth << " changed";
  }
  const GameState& s = game.state();
  EXPECT_EQ(s.explosionLeft, c.left);
  EXPECT_EQ(s.explosionTop, c.top);
  EXPECT_EQ(s.explosionRight, c.right);
  EXPECT_EQ(s.explosionBottom, c.bottom);
}

// Each centre is the single just above a half: one unit in its last place.
INSTANTIATE_TEST_SUITE_P(Centres, ExplosionJustPastAHalfTest,
                         ::testing::Values(JustPastAHalf{"TankHit", 238.50002f, 160, 30, 209, 130, 269, 190},
                                           JustPastAHalf{"GroundHit", 252.50002f, 174.5f, 6, 247, 168, 259, 180},
                                           JustPastAHalf{"RedCastleHit", 210.50002f, 120, 50, 161, 70, 261, 170},
                                           JustPastAHalf{"Downwards", 150, 100.50001f, 30, 120, 71, 180, 131}),
                         CaseName{});

}  // namespace
}  // namespace kestovan::testing
