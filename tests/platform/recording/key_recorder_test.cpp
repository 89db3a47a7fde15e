#include "platform/recording/key_recorder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/program.h"
#include "platform/headless/headless_device.h"
#include "platform/recording/key_schedule.h"
#include "platform/screen/keys.h"
#include "support/case_name.h"

namespace kestovan {
namespace {

using testing::CaseName;

// A headless device with a recorder on its Screen's keyboard: the lines it
// writes, one text.
struct RecordedRun {
  HeadlessDevice device;
  std::string lines;
  KeyRecorder recorder{[this] { return device.elapsedTicks(); },
                       [this](std::string_view line) { lines += std::string(line) + "\n"; }};

  void schedule(std::string_view keyFile) {
    const auto parsed = parseKeySchedule(keyFile);
    ASSERT_TRUE(std::holds_alternative<KeySchedule>(parsed)) << keyFile;
    for (const ScheduledInput& input : std::get<KeySchedule>(parsed).inputs) device.schedule(input.tick, input.input);
  }

  void runProgram(std::uint32_t tickLimit) {
    device.setTickLimit(tickLimit);
    try {
      runKestovan(device, nullptr, &recorder);
    } catch (const TickLimitReached&) {
    }
  }
};

struct GameCase {
  const char* name;
  const char* pressed;  // the keys as they reach the keyboard, as a key file
  std::uint32_t tickLimit;
  const char* recorded;
};
void PrintTo(const GameCase& c, std::ostream* os) { *os << c.name; }

class RecordedGameTest : public ::testing::TestWithParam<GameCase> {};

TEST_P(RecordedGameTest, WritesEachKeyAtTheTickTheGameTookIt) {
  RecordedRun run;
  run.schedule(GetParam().pressed);
  run.runProgram(GetParam().tickLimit);
  EXPECT_EQ(run.lines, GetParam().recorded);
}

// The title's pause and the menu wait for their keys; the main loop takes
// one key a frame, a frame a tick; the fire command's entry waits for each
// key. The menu has ignored keys taken too.
const GameCase kGames[] = {
    {"KeysTakenAtOnce", "3 Space\n5 x\n8 2\n20 F1\n30 \"45\"\n35 Enter\n40 \"50\"\n41 Enter\n", 60,
     "3 Space\n5 x\n8 2\n20 F1\n30 4\n30 5\n35 Enter\n40 5\n40 0\n41 Enter\n"},
    {"KeysTypedAheadOfTheirWaits", "3 Space 2\n20 F1 \"45\" Enter \"50\" Enter\n", 40,
     "3 Space\n3 2\n20 F1\n20 4\n20 5\n20 Enter\n20 5\n20 0\n20 Enter\n"},
    {"ABurstTakenAFrameAKey", "0 Space 2\n25 \"abc\" Esc\n", 60, "0 Space\n0 2\n25 a\n26 b\n27 c\n28 Esc\n"},
    {"KeysTypedDuringTheEntry", "0 Space 2\n20 F1\n23 4\n26 7\n28 Backspace\n29 5\n31 Enter\n40 5\n41 0\n45 Enter\n",
     60, "0 Space\n0 2\n20 F1\n23 4\n26 7\n28 Backspace\n29 5\n31 Enter\n40 5\n41 0\n45 Enter\n"},
    {"KeysNeverTakenLeftOut", "0 Space 2\n50 \"abcdef\"\n", 52, "0 Space\n0 2\n50 a\n51 b\n52 c\n"},
};

INSTANTIATE_TEST_SUITE_P(Games, RecordedGameTest, ::testing::ValuesIn(kGames), CaseName{});

struct WaitCase {
  const char* name;
  Input pressed;
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class RecordedWaitTest : public ::testing::TestWithParam<WaitCase> {};

// A key or Shift, Ctrl or Alt alone ends a timed wait as it comes, and a key
// stays waiting: the wait is a Modifier at the tick it ended, the key comes
// where it is taken.
TEST_P(RecordedWaitTest, IsAModifierAtTheTickItEnded) {
  RecordedRun run;
  Screen screen(run.device, &run.recorder);
  run.device.schedule(5, GetParam().pressed);
  screen.sleepSeconds(1);
  EXPECT_EQ(run.device.elapsedTicks(), 5u);
  while (run.device.elapsedTicks() < 9) run.device.idle();
  screen.readKey();
  const std::string taken = GetParam().pressed.kind == InputKind::Key ? "9 a\n" : "";
  EXPECT_EQ(run.lines, "5 Modifier\n" + taken);
}

const WaitCase kWaits[] = {
    {"ByAKey", Input{InputKind::Key, keys::character('a')}},
    {"ByShiftAlone", Input{InputKind::Modifier, {}}},
};

INSTANTIATE_TEST_SUITE_P(Waits, RecordedWaitTest, ::testing::ValuesIn(kWaits), CaseName{});

TEST(RecordedWaitTest, AWaitThatRunsOutLeavesNoLine) {
  RecordedRun run;
  Screen screen(run.device, &run.recorder);
  screen.sleepSeconds(1);
  EXPECT_EQ(run.device.elapsedTicks(), 18u);
  EXPECT_EQ(run.lines, "");
}

}  // namespace
}  // namespace kestovan
