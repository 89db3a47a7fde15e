/*
 * Runs the fire command in a headless game and checks what it launches, what it leaves in the
 * state and what it shows on the screen. Each test first queues its key presses for coming ticks,
 * then calls fire, which reads them as it asks for the angle and the velocity. The results come
 * from the event log, the game state and the text rows or pixels. The parameterized suites share
 * the fixture and vary the entries, the time of day or the launch numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "catapult/catapult.h"
#include "support/case_name.h"
#include "support/event_log.h"
#include "support/headless_game.h"
#include "support/open_field.h"
#include "support/text_cells.h"

namespace kestovan {
namespace {

using testing::CaseName;
using testing::endingOf;
using testing::EventLog;
using testing::HeadlessGame;
using testing::rockDotAt;
using testing::setUpOpenField;

class FireCommandTest : public ::testing::Test {
 protected:
  // The start time is a parameter because the wind is seeded from the clock, so a derived fixture
  // can choose another time of day.
  explicit FireCommandTest(std::uint32_t startCentiseconds = HeadlessGame::kNoon) : game(startCentiseconds) {
    setUpOpenField(game, events);
  }

  // Each entry typed at a tick of its own, from the next tick on.
  void typeEntries(const std::vector<std::string>& entries) {
    // Counts from the ticks already gone by, so entries must be queued before fire is called, in
    // the order the command will ask for them.
    std::uint32_t tick = game.device.elapsedTicks() + 1;
    for (const std::string& entry : entries) game.type(tick++, entry);
  }

  void fire() {
    // The limit is set from the current tick, which gives every call the same 1000 ticks however
    // late it comes.
    game.device.setTickLimit(game.device.elapsedTicks() + 1000);
    fireCommand(*game.game);
  }

  std::string row(int number) const { return testing::trimmedTextRow(game.screen, number); }

  HeadlessGame game;
  EventLog events;
};

// The whole sequence typed, refused entries included, with the angle and velocity that should be
// accepted out of it.
struct EntryCase {
  const char* name;
  std::vector<std::string> typed;
  float angleDegrees;
  float velocity;
};
// GoogleTest finds this by the argument's type and prints the case's name in its messages.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class FireCommandEntryTest : public FireCommandTest, public ::testing::WithParamInterface<EntryCase> {};

// A refused number is asked for again, so the next entry takes its place.
TEST_P(FireCommandEntryTest, AcceptsOnlyNumbersInRange) {
  const EntryCase& entry = GetParam();
  typeEntries(entry.typed);
  fire();
  // Stops the test here if there was no launch, since the next lines index the first one.
  ASSERT_EQ(events.launches.size(), 1u);
  EXPECT_EQ(events.launches[0].angleDegrees, entry.angleDegrees);
  EXPECT_EQ(events.launches[0].velocity, entry.velocity);
  EXPECT_EQ(game.state().velocity, entry.velocity);
}

// The third entry, 70, is a spare that exposes a wrong refusal: were 180 refused, 50 would become
// the angle and 70 the velocity. In the asked-again cases a wrongly accepted number would itself
// show up in the launch. An empty velocity counts as 0, which is in range, while an empty angle is
// refused.
INSTANTIATE_TEST_SUITE_P(Ranges, FireCommandEntryTest,
                         ::testing::Values(EntryCase{"Angle10", {"10\r", "50\r", "70\r"}, 10, 50},
                                           EntryCase{"Angle180", {"180\r", "50\r", "70\r"}, 180, 50},
                                           EntryCase{"Angle9_99AskedAgain", {"9.99\r", "45\r", "50\r"}, 45, 50},
                                           EntryCase{"Angle180_01AskedAgain", {"180.01\r", "45\r", "50\r"}, 45, 50},
                                           EntryCase{"EmptyAngleAskedAgain", {"\r", "45\r", "50\r"}, 45, 50},
                                           EntryCase{"NegativeAngleAskedAgain", {"-45\r", "45\r", "50\r"}, 45, 50},
                                           EntryCase{"Velocity0", {"45\r", "0\r", "70\r"}, 45, 0},
                                           EntryCase{"Velocity100", {"45\r", "100\r", "70\r"}, 45, 100},
                                           EntryCase{"VelocityMinus0_5AskedAgain", {"45\r", "-0.5\r", "50\r"}, 45, 50},
                                           EntryCase{"Velocity100_5AskedAgain", {"45\r", "100.5\r", "50\r"}, 45, 50},
                                           EntryCase{"EmptyVelocityIsZero", {"45\r", "\r", "70\r"}, 45, 0}),
                         CaseName{});

TEST_F(FireCommandTest, LaunchesFromBesideTheBlueCastle) {
  typeEntries({"45\r", "50\r"});
  fire();

  const GameState& s = game.state();
  // Worked out in long double and rounded to a single once, because the next check is for exact
  // equality.
  const auto radians = static_cast<float>(45.0L / 180 * 3.141592654);
  EXPECT_EQ(s.angle, radians);
  EXPECT_EQ(s.velocity, 50);
  // These products are rounded more than once, so they are compared with a small tolerance;
  // LaunchSpeedTest checks the exact values.
  EXPECT_FLOAT_EQ(s.velX, std::cos(radians) * 50);
  EXPECT_FLOAT_EQ(s.velY, std::sin(radians) * 50);
  EXPECT_EQ(s.startX, 21);
  EXPECT_EQ(s.startY, 157);
  EXPECT_EQ(s.shotActive, 1);
  // The first step has already been taken, at the launch point itself.
  EXPECT_EQ(s.flightTime, 0.1f);
  // With velX about 35, a rock at time 0.1 would be 3.5 pixels further on, so the position belongs
  // to time 0, before the step advanced the time.
  EXPECT_EQ(s.rockX, 21);
  EXPECT_EQ(s.rockY, 157);
  for (const auto& [x, y] : rockDotAt(21, 157)) EXPECT_EQ(game.screen.pixel(x, y), 12) << x << ", " << y;
}

TEST_F(FireCommandTest, LeavesThePromptsWithTheNumbersAsTyped) {
  typeEntries({"45\r", "50\r"});
  fire();
  EXPECT_EQ(row(2), "Angle:45");
  EXPECT_EQ(row(3), "Velocity:50");
}

// Only four columns are blanked before an entry is read again.
TEST_F(FireCommandTest, ALongerRefusedEntryShowsPastTheBlankedColumns) {
  typeEntries({"123456\r", "45\r", "50\r"});
  fire();
  // Blanking four columns removes 1234 and leaves 56; the new 45 fills two of them, so two blanks
  // stay between.
  EXPECT_EQ(row(2), "Angle:45  56");
}

TEST_F(FireCommandTest, NotANumberGetsRedoFromStartUnderTheEntry) {
  typeEntries({"4x\r", "45\r", "50\r"});
  fire();
  EXPECT_EQ(row(4), "Redo from start");
  // The 4 before the x is not taken as an angle. Using at makes a missing launch fail the test
  // instead of reading past the end.
  EXPECT_EQ(events.launches.at(0).angleDegrees, 45);
}

// Were the typed digits kept, the angle would be 745 and asked again.
TEST_F(FireCommandTest, EscDuringAnEntryOnlyClearsIt) {
  // The second Esc is checked the same way: a kept 5 would make the velocity 550, which is out of
  // range.
  typeEntries({"7\x1b", "45\r", "5\x1b", "50\r"});
  EXPECT_EQ(endingOf([this] { fire(); }), std::nullopt);
  EXPECT_EQ(game.state().outcome, kPlaying);
  EXPECT_EQ(events.launches.at(0).angleDegrees, 45);
  EXPECT_EQ(events.launches.at(0).velocity, 50);
}

// A black diagonal from (1, 1) to (50, 50), not a box.
TEST_F(FireCommandTest, DrawsABlackLineAcrossTheCorner) {
  constexpr std::int16_t kGrey = colours::kLightGrey;
  // The open field is black, so the line could not be told from it without a grey ground.
  game.screen.fillBox(0, 0, 60, 60, kGrey);
  typeEntries({"45\r", "50\r"});
  fire();
  for (int k = 1; k <= 50; ++k) EXPECT_EQ(game.screen.pixel(k, k), 0) << "at " << k;
  EXPECT_EQ(game.screen.pixel(51, 51), kGrey);
  // Starts at 24 to stay below the three text rows, 8 pixels each, that hold the wind and the
  // prompts. Grey on both sides of the diagonal rules out a filled box.
  for (int k = 24; k < 50; ++k) {
    EXPECT_EQ(game.screen.pixel(k + 1, k), kGrey) << "right of " << k;
    EXPECT_EQ(game.screen.pixel(k, k + 1), kGrey) << "below " << k;
  }
}

// What the wind line on row 1 shows for a wind: its side's label, the number
// as printNumber writes it, and its side's arrow.
std::string windLine(float wind, bool fromNegativeSide) {
  HeadlessDevice device;
  Screen scratch(device);
  scratch.setGraphicsMode();
  scratch.printNumber(wind);
  // Takes every column up to the cursor, so a blank that printNumber leaves after the digits is
  // kept before the arrow.
  const std::string number = scratch.textRow(1).substr(0, static_cast<std::size_t>(scratch.cursorColumn() - 1));
  return fromNegativeSide ? "wind: " + number + "<-" : "wind:" + number + "->";
}

struct WindCase {
  const char* name;
  std::uint32_t startCentiseconds;
  // Held apart from the wind itself, because a wind of 0 can come from either side and its sign
  // would not tell which label to expect.
  bool fromNegativeSide;
};
void PrintTo(const WindCase& c, std::ostream* os) { *os << c.name; }

class FireCommandWindTest : public FireCommandTest, public ::testing::WithParamInterface<WindCase> {
 protected:
  // GoogleTest sets the parameter before it builds the fixture, so it can be read this early.
  FireCommandWindTest() : FireCommandTest(GetParam().startCentiseconds) {}
};

TEST_P(FireCommandWindTest, ShowsTheNewWindOnRowOneOverTheOldLine) {
  game.screen.locate(1, 1);
  // Longer than the new line, so any part of it left standing would make the comparison of the
  // whole row fail.
  game.screen.printText("an old line, thirty characters", LineEnd::No);
  typeEntries({"45\r", "50\r"});
  fire();

  const float wind = game.state().wind;
  // The size is a draw from 0 up to but not including 1, times 10 or -10, so 0 is possible on both
  // sides and a full 10 on neither.
  if (GetParam().fromNegativeSide) {
    EXPECT_GT(wind, -10);
    EXPECT_LE(wind, 0);
  } else {
    EXPECT_GE(wind, 0);
    EXPECT_LT(wind, 10);
  }
  EXPECT_EQ(row(1), windLine(wind, GetParam().fromNegativeSide));
  EXPECT_EQ(events.launches.at(0).wind, wind);
}

// The side follows from the clock at the moment of seeding, so a changed start time may need its
// expected side changed too.
INSTANTIATE_TEST_SUITE_P(StartTimes, FireCommandWindTest,
                         ::testing::Values(WindCase{"Noon", HeadlessGame::kNoon, true},
                                           WindCase{"Morning", 9 * kCentisecondsPerHour + 1234, true},
                                           WindCase{"Evening", 19 * kCentisecondsPerHour + 5678, true},
                                           WindCase{"Midnight", 0, false},
                                           WindCase{"Afternoon", 15 * kCentisecondsPerHour + 33333, false},
                                           WindCase{"Night", 23 * kCentisecondsPerHour + 77777, false}),
                         CaseName{});

// The side comes from one draw after seeding from the clock, the size from a
// second draw after seeding again; the same clock and the same generator
// state give the same wind.
TEST_F(FireCommandTest, WindComesFromTwoSeedingsFromTheClock) {
  // Starts at the same noon as the fixture's game. Its seedings and draws must keep the command's
  // order, or the two generators part ways.
  HeadlessGame twin;
  twin.screen.setGraphicsMode();
  Screen& screen = twin.screen;
  screen.seedRandom(screen.clockSeconds());
  const float direction = screen.randomUnit() * 2;
  screen.seedRandom(screen.clockSeconds());
  // A first draw of 0.3 gives a direction of 0.6 and so the negative side; a second draw of 0.78
  // then makes the wind -7.8.
  const float expectedWind = screen.randomUnit() * (direction <= 1 ? -10.0f : 10.0f);

  typeEntries({"45\r", "50\r"});
  fire();
  EXPECT_EQ(game.state().wind, expectedWind);
}

// cos and sin of the angle, stored as a single in radians, times the
// velocity in extended precision, rounded once: 60 degrees at 70 is 35
// exactly, not the single below it.
struct LaunchCase {
  const char* name;
  // Text, because the test types it and adds the return key itself.
  const char* angle;
  const char* velocity;
  // velY is positive upwards, although y on the screen grows downwards.
  float velX, velY;
};
void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }

class LaunchSpeedTest : public FireCommandTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchSpeedTest, AreRoundedOnceFromTheExactProducts) {
  const LaunchCase& c = GetParam();
  typeEntries({std::string(c.angle) + "\r", std::string(c.velocity) + "\r"});
  fire();
  // Exact equality is the point here: a comparison with tolerance would also pass the single just
  // below 35.
  EXPECT_EQ(game.state().velX, c.velX);
  EXPECT_EQ(game.state().velY, c.velY);
}

INSTANTIATE_TEST_SUITE_P(Launches, LaunchSpeedTest,
                         ::testing::Values(LaunchCase{"SixtyAtSeventy", "60", "70", 35.0f, 60.6217804f},
                                           LaunchCase{"FortyAtForty", "40", "40", 30.6417789f, 25.711504f}),
                         CaseName{});
}  // namespace
}  // namespace kestovan
