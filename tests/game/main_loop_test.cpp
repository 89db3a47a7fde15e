#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "support/case_name.h"
#include "support/headless_game.h"
#include "support/screen_checks.h"

namespace kestovan::testing {
namespace {

// Frames until an unhindered tank fires from 75: it starts at redCastleX - 12
// and rolls half a pixel a frame from the first frame on.
int framesToFire(float redCastleX) { return static_cast<int>(2 * (redCastleX - 12 - 75)) + 1; }

struct FrameWatcher : GameWatcher {
  int frames = 0;
  float lastOutcome = kPlaying;
  void frameEnded(const GameState& state) override {
    ++frames;
    lastOutcome = state.outcome;
  }
};

class MainLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.game->watcher = &watcher;
    game.setUpBattlefield();
  }
  GameState& state() { return game.state(); }
  // The key is waiting when the next frame reads the keyboard.
  void pressBeforeNextFrame(Key key) { game.press(game.device.elapsedTicks(), key); }
  HeadlessGame game;
  FrameWatcher watcher;
};

TEST_F(MainLoopTest, FirstFrameSendsATankAndStepsItAtOnce) {
  game.runFrames(1);
  const GameState& s = state();
  EXPECT_EQ(s.tankActive, 1);
  EXPECT_EQ(s.prevTankX, s.redCastleX - 12);
  EXPECT_EQ(s.tankX, s.redCastleX - 12.5f);
  EXPECT_EQ(s.tankStep, 0.5f);
  EXPECT_TRUE(showsSprite(game.screen.picture(), s.tankSprite, static_cast<int>(s.redCastleX) - 13, 167));
  EXPECT_EQ(s.moonAngle, 0.5f);
  EXPECT_EQ(s.outcome, kPlaying);
}

TEST_F(MainLoopTest, EscEndsTheGameAfterTheRestOfThatFrame) {
  game.runFrames(4);
  pressBeforeNextFrame(keys::kEsc);
  EXPECT_EQ(game.runFrames(100), 1);
  EXPECT_EQ(state().outcome, kQuit);
  EXPECT_EQ(state().tankX, state().redCastleX - 12 - 2.5f);  // the tank still rolled in the fifth frame
  EXPECT_EQ(watcher.frames, 5);
  EXPECT_EQ(watcher.lastOutcome, kQuit);
}

TEST_F(MainLoopTest, EscInTheFrameTheBlueCastleFallsLosesTheGame) {
  const int firingFrame = framesToFire(state().redCastleX);
  ASSERT_EQ(game.runFrames(firingFrame - 1), firingFrame - 1);
  pressBeforeNextFrame(keys::kEsc);
  EXPECT_EQ(game.runFrames(1), 1);
  EXPECT_EQ(state().outcome, kLost);
  EXPECT_EQ(state().keyCode, 27);
}

struct DroppedKeyCase {
  const char* name;
  Key key;
};
void PrintTo(const DroppedKeyCase& c, std::ostream* os) { *os << c.name; }

class MainLoopDroppedKeyTest : public MainLoopTest, public ::testing::WithParamInterface<DroppedKeyCase> {};

TEST_P(MainLoopDroppedKeyTest, IsReadAndChangesNothing) {
  game.runFrames(2);
  pressBeforeNextFrame(GetParam().key);
  EXPECT_EQ(game.runFrames(10), 10);
  EXPECT_EQ(state().outcome, kPlaying);
  EXPECT_EQ(state().shotActive, 0);
  EXPECT_EQ(state().tankX, state().redCastleX - 12 - 6);
  EXPECT_EQ(game.screen.readKey(), "");  // it was taken in its frame
}

const DroppedKeyCase kDroppedKeys[] = {
    {"One", keys::character('1')},
    {"Two", keys::character('2')},
    {"Enter", keys::kEnter},
    {"F2", keys::functionKey(2)},
    {"Up", keys::kUp},
    {"EscScanCodeAlone", Key{0, 27}},
};
INSTANTIATE_TEST_SUITE_P(Keys, MainLoopDroppedKeyTest, ::testing::ValuesIn(kDroppedKeys), CaseName{});

struct StartCase {
  const char* name;
  std::uint32_t startCentiseconds;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class UnhinderedTankTest : public ::testing::TestWithParam<StartCase> {};

// With no shot fired the tank rolls all the way and the game is lost in the
// frame in which it fires.
TEST_P(UnhinderedTankTest, LosesTheGameInTheFrameTheTankFires) {
  HeadlessGame game(GetParam().startCentiseconds);
  FrameWatcher watcher;
  game.game->watcher = &watcher;
  game.setUpBattlefield();
  const int expectedFrames = framesToFire(game.state().redCastleX);
  EXPECT_EQ(game.runFrames(1000), expectedFrames);
  EXPECT_EQ(game.state().outcome, kLost);
  EXPECT_EQ(game.state().tankX, 75);
  EXPECT_EQ(watcher.frames, expectedFrames);
}

// Red castles at 224, 189 and 285: the tank rolls 274, 204 and 396 frames.
const StartCase kStarts[] = {
    {"Noon", HeadlessGame::kNoon},
    {"OneTickAfterNoon", HeadlessGame::kNoon + 5},
    {"Midnight", 0},
};
INSTANTIATE_TEST_SUITE_P(Starts, UnhinderedTankTest, ::testing::ValuesIn(kStarts), CaseName{});

}  // namespace
}  // namespace kestovan::testing
