#include "game/ending.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/screen/keys.h"
#include "support/case_name.h"
#include "support/headless_game.h"
#include "support/text_cells.h"

namespace kestovan {
namespace {

using testing::CaseName;
using testing::endingOf;
using testing::HeadlessGame;
using testing::showsText;

using colours::kWhite;

// The end of a game on a battlefield stand-in: every pixel row in a colour
// of its own (row y in colour y), so that what the melting moves can only
// have come from above.
class EndingTest : public ::testing::Test {
 protected:
  EndingTest() {
    game.screen.setGraphicsMode();
    for (int y = 0; y < kScreenHeight; ++y) {
      game.screen.fillBox(0, static_cast<float>(y), kScreenWidth - 1, static_cast<float>(y),
                          static_cast<std::int16_t>(y));
    }
    game.device.setTickLimit(10000);
  }

  ProgramEnded play(float outcome) {
    game.state().outcome = outcome;
    const std::optional<ProgramEnded> ended = endingOf([this] { playEnding(*game.game); });
    if (!ended) ADD_FAILURE() << "playEnding returned";
    return ended.value_or(ProgramEnded{-1, {}});
  }

  // The picture the program left on the graphics screen when it ended.
  const Picture& lastPicture() const { return *game.device.lastPicture(); }

  bool onlyMovedDown(const Picture& picture) const {
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (picture.pixel(x, y) > y) return false;
      }
    }
    return true;
  }

  int pixelsChanged(const Picture& before, const Picture& after) const {
    int changed = 0;
    for (std::size_t i = 0; i < before.pixels.size(); ++i) changed += before.pixels[i] != after.pixels[i] ? 1 : 0;
    return changed;
  }

  HeadlessGame game;
};

TEST_F(EndingTest, LostShowsItsTextsThroughThePause) {
  std::optional<Picture> duringPause;
  std::string row8;
  std::string row9;
  game.device.onTickEnd = [&](std::uint32_t tick, const Picture& picture) {
    if (tick != 10) return;
    duringPause = picture;
    row8 = game.screen.textRow(8);
    row9 = game.screen.textRow(9);
  };
  game.press(60, keys::kEsc);
  play(kLost);

  ASSERT_TRUE(duringPause.has_value());
  EXPECT_TRUE(showsText(*duringPause, 8, 15, "you lose", kWhite));
  EXPECT_TRUE(showsText(*duringPause, 9, 14, "the end", kWhite));
  EXPECT_EQ(row8.substr(14, 8), "you lose");
  EXPECT_EQ(row9.substr(13, 7), "the end");
}

TEST_F(EndingTest, LostMeltsThreeThousandBlocksWithNoKey) {
  const Picture before = game.screen.picture();
  const ProgramEnded ended = play(kLost);

  EXPECT_EQ(ended.exitCode, 0);
  EXPECT_GT(game.state().meltStep, 3000) << "the melting stopped early";
  EXPECT_GT(pixelsChanged(before, lastPicture()), 10000);
  EXPECT_TRUE(onlyMovedDown(lastPicture()));
  for (int y = 0; y < kScreenHeight; ++y) EXPECT_EQ(lastPicture().pixel(319, y), y) << "column 319 at " << y;
  for (int x = 0; x < kScreenWidth; ++x) EXPECT_EQ(lastPicture().pixel(x, 0), 0) << "row 0 at " << x;
  for (int x = 0; x < kScreenWidth; ++x) EXPECT_EQ(lastPicture().pixel(x, 199), 199) << "row 199 at " << x;
  // The melting plays at about sixteen steps a clock tick, after a
  // one-second pause.
  EXPECT_NEAR(game.device.elapsedTicks(), 18 + 3000.0 / 16, 3);
}

TEST_F(EndingTest, OtherKeysDoNotStopTheMelting) {
  for (std::uint32_t tick = 20; tick < 200; tick += 15) game.press(tick, keys::character('x'));
  game.press(50, keys::kEnter);
  game.press(70, keys::kF1);
  play(kLost);
  EXPECT_GT(game.state().meltStep, 3000) << "the melting stopped early";
}

struct EscCase {
  const char* name;
  std::uint32_t escTick;
  float stepsAbout;  // the melting step that reads Esc
  float stepsWithin;
  std::uint32_t ticksAbout;  // when the program ends
};
void PrintTo(const EscCase& c, std::ostream* os) { *os << c.name; }

class EndingEscTest : public EndingTest, public ::testing::WithParamInterface<EscCase> {};

TEST_P(EndingEscTest, EscEndsTheMeltingAtOnce) {
  const EscCase& esc = GetParam();
  game.press(esc.escTick, keys::kEsc);
  const ProgramEnded ended = play(kLost);

  EXPECT_EQ(ended.exitCode, 0);
  EXPECT_NEAR(game.state().meltStep, esc.stepsAbout, esc.stepsWithin);
  EXPECT_NEAR(game.device.elapsedTicks(), esc.ticksAbout, 1);
  EXPECT_TRUE(onlyMovedDown(lastPicture()));
}

// A key already waiting does not shorten the pause; one pressed during it
// does, and stays for the first melting step to read.
INSTANTIATE_TEST_SUITE_P(Moments, EndingEscTest,
                         ::testing::Values(EscCase{"WaitingBeforeTheEnding", 0, 1, 0, 18},
                                           EscCase{"DuringThePause", 5, 1, 0, 5},
                                           EscCase{"DuringTheMelting", 68, 800, 20, 68}),
                         CaseName{});

TEST_F(EndingTest, WonShowsYouWinInWhiteAndDoesNotMelt) {
  const Picture before = game.screen.picture();
  const ProgramEnded ended = play(kWon);

  EXPECT_EQ(ended.exitCode, 0);
  EXPECT_TRUE(showsText(lastPicture(), 15, 15, "you win", kWhite));
  // Nothing but the seven cells of the text changed.
  Picture withoutText = lastPicture();
  for (int y = 14 * 8; y < 15 * 8; ++y) {
    for (int x = 14 * 8; x < 21 * 8; ++x) {
      withoutText.pixels[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] = before.pixel(x, y);
    }
  }
  EXPECT_EQ(withoutText.pixels, before.pixels);
  // It stays in view for about two seconds before the program ends.
  EXPECT_EQ(game.device.elapsedTicks(), 36u);
}

TEST_F(EndingTest, WonEndsSoonerOnAKey) {
  game.press(5, keys::character(' '));
  play(kWon);
  EXPECT_EQ(game.device.elapsedTicks(), 5u);
}

TEST_F(EndingTest, QuitEndsAtOnceAndPrintsNothing) {
  const Picture before = game.screen.picture();
  const ProgramEnded ended = play(kQuit);

  EXPECT_EQ(ended.exitCode, 0);
  EXPECT_EQ(lastPicture().pixels, before.pixels);
  EXPECT_EQ(game.device.elapsedTicks(), 0u);
  // The display is back in the text mode.
  EXPECT_EQ(game.screen.mode(), DisplayMode::Text);
}

// The melting block's corner is floor(randomUnit() * 271) and
// floor(randomUnit() * 150), each product taken exactly: a few generator
// states give a product just below a whole number, which a single would
// round up to it. Each case starts at a tick whose clock reading seeds the
// state's middle bits, after as many draws as bring its low byte to where
// the first step's draw lands on such a state (680994 for x, 2125114 for y).
struct MeltState {
  const char* name;
  std::uint32_t startTick;
  int drawsBefore;
  float GameState::*corner;
  float expected;  // the product is 10.99999988 for x, 18.99999976 for y
};
void PrintTo(const MeltState& c, std::ostream* os) { *os << c.name; }

class MeltBlockTest : public ::testing::TestWithParam<MeltState> {};

TEST_P(MeltBlockTest, CornerIsTheFloorOfTheExactProduct) {
  const MeltState& c = GetParam();
  HeadlessGame game(centisecondsAtTick(c.startTick));
  game.screen.setGraphicsMode();
  for (int draw = 0; draw < c.drawsBefore; ++draw) game.screen.randomUnit();
  game.press(0, keys::kEsc);  // ends the melting after its first step
  endingOf([&] { meltScreen(*game.game); });
  EXPECT_EQ(game.state().meltStep, 1);
  EXPECT_EQ(game.state().*c.corner, c.expected);
}

INSTANTIATE_TEST_SUITE_P(States, MeltBlockTest,
                         ::testing::Values(MeltState{"XJustBelowEleven", 129868, 169, &GameState::meltX, 10},
                                           MeltState{"YJustBelowNineteen", 28861, 192, &GameState::meltY, 18}),
                         CaseName{});
}  // namespace
}  // namespace kestovan
