#include "platform/recording/stepped_device.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/headless/headless_device.h"
#include "platform/screen/keys.h"
#include "support/case_name.h"

namespace kestovan {
namespace {

using testing::CaseName;

// A window whose keyboard the test fills by hand and whose clock moves a
// tick each time the program waits on it, or as the test says; waiting for
// an input of its own, its clock passes `ticksUntilKey` ticks, then
// `keyAfterWait` comes.
class ScriptedWindow final : public Device {
 public:
  std::uint32_t ticks = 1000;
  std::deque<Input> keyboard;
  int idles = 0;
  int inputWaits = 0;
  int bells = 0;
  std::uint32_t ticksUntilKey = 0;
  std::optional<Key> keyAfterWait;

  void press(Key key) { keyboard.push_back(Input{InputKind::Key, key}); }

  std::uint32_t timerTicks() override { return ticks; }
  std::optional<Input> nextInput() override {
    if (keyboard.empty()) return std::nullopt;
    const Input input = keyboard.front();
    keyboard.pop_front();
    return input;
  }
  void idle() override {
    ++idles;
    ticks = (ticks + 1) % kTicksPerDay;
  }
  void idleUntilInput() override {
    ++inputWaits;
    ticks = (ticks + ticksUntilKey) % kTicksPerDay;
    if (keyAfterWait) press(*keyAfterWait);
    keyAfterWait.reset();
  }
  void show(const Picture&) override {}
  void ending(const Picture&) override {}
  void bell() override { ++bells; }
};

constexpr Input kA{InputKind::Key, keys::character('a')};
constexpr Input kB{InputKind::Key, keys::character('b')};

// The idle polls of `ticks` ticks of the headless device's clock.
void idleFor(SteppedDevice& device, std::uint32_t ticks) {
  // At 16 polls to a tick, 9 ticks are 144 polls, counted from the start of a tick.
  for (std::uint32_t poll = 0; poll < ticks * HeadlessDevice::kStepsPerTick; ++poll) device.idle();
}

TEST(SteppedClockTest, StartsAtTheWindowsTime) {
  ScriptedWindow window;
  const SteppedDevice device(window);
  EXPECT_EQ(device.startTicks(), 1000u);
  EXPECT_EQ(device.elapsedTicks(), 0u);
}

TEST(SteppedClockTest, MovesATickEverySixteenIdlePollsWhenTheWindowHasToo) {
  ScriptedWindow window;
  SteppedDevice device(window);
  for (int poll = 1; poll < 16; ++poll) device.idle();
  EXPECT_EQ(device.timerTicks(), 1000u);
  EXPECT_EQ(window.idles, 0);
  device.idle();
  EXPECT_EQ(device.timerTicks(), 1001u);
  EXPECT_EQ(window.idles, 1);  // waited for the window's next tick
  idleFor(device, 9);
  EXPECT_EQ(device.elapsedTicks(), 10u);
  EXPECT_EQ(window.idles, 10);
}

TEST(SteppedClockTest, RunsOnWithoutWaitingWhereTheWindowIsAhead) {
  ScriptedWindow window;
  SteppedDevice device(window);
  // The window now reads 1005, so the device's ticks 1001 to 1005 have already passed there; 1006
  // is the first to need a wait.
  window.ticks += 5;  // the program was busy
  idleFor(device, 5);
  EXPECT_EQ(device.elapsedTicks(), 5u);
  EXPECT_EQ(window.idles, 0);
  idleFor(device, 1);
  EXPECT_EQ(window.idles, 1);
}

TEST(SteppedClockTest, LetsGoOfMoreThanASecondBehind) {
  ScriptedWindow window;
  SteppedDevice device(window);
  // Catching up in full would give 1000 ticks with no wait. The device makes up 19 of them, a
  // little over a second at about 18.2 ticks a second, and waits at the 20th.
  window.ticks += 1000;  // the machine slept
  idleFor(device, 19);
  EXPECT_EQ(window.idles, 0);
  idleFor(device, 1);
  EXPECT_EQ(window.idles, 1);
  EXPECT_EQ(device.elapsedTicks(), 20u);
}

TEST(SteppedClockTest, RunsAheadToATickWithoutTheWindowThenKeepsItsPaceFromThere) {
  ScriptedWindow window;
  SteppedDevice device(window, 0, {{3, kA}});
  // The first bell comes while the device is still short of tick 400 and is not passed on; the
  // second, past it, reaches the window.
  device.runAheadTo(400);
  device.bell();
  idleFor(device, 400);
  EXPECT_EQ(device.elapsedTicks(), 400u);
  EXPECT_EQ(window.idles, 0);
  EXPECT_EQ(window.bells, 0);
  EXPECT_EQ(device.nextInput(), kA);  // its inputs all entered meanwhile
  idleFor(device, 1);
  EXPECT_EQ(window.idles, 1);  // no catching up: the next tick waits
  device.bell();
  EXPECT_EQ(window.bells, 1);
}

TEST(SteppedClockTest, WrapsAtTheEndOfTheDay) {
  ScriptedWindow window;
  // The clock goes from the day's last tick to 0 and then 1, so it ends below its start while the
  // elapsed count must still be 2.
  window.ticks = kTicksPerDay - 1;
  SteppedDevice device(window);
  idleFor(device, 2);
  EXPECT_EQ(device.timerTicks(), 1u);
  EXPECT_EQ(device.elapsedTicks(), 2u);
}

TEST(SteppedClockTest, PassesTheRestOfATickAtOnceWhereTheProgramWaitsForTheClockAlone) {
  ScriptedWindow window;
  SteppedDevice device(window);
  for (int poll = 0; poll < 5; ++poll) device.idle();
  device.idleUntilNextTick();
  EXPECT_EQ(device.elapsedTicks(), 1u);
  EXPECT_EQ(window.idles, 1);
  device.idleUntilNextTick();  // at the tick's first poll
  EXPECT_EQ(device.elapsedTicks(), 2u);
  for (int poll = 1; poll < 16; ++poll) device.idle();  // the next tick whole, as idle polls count it
  EXPECT_EQ(device.elapsedTicks(), 2u);
  device.idle();
  EXPECT_EQ(device.elapsedTicks(), 3u);
}

// Where the next input comes from while the program waits for one alone.
enum class KeyFrom : std::uint8_t { Schedule, Window };

struct InputWait {
  const char* name;
  KeyFrom from;
  std::uint32_t keyAfter_ticks;  // the schedule's tick; or the ticks the window waits for its key
  std::uint32_t windowAhead_ticks;
  std::uint32_t runAheadTo;
  std::uint32_t entersAt;
  int windowIdles;
  int windowInputWaits;
  int programWaits;  // its idleUntilInput calls until the input enters
};

void PrintTo(const InputWait& c, std::ostream* os) { *os << c.name; }

class SteppedInputWaitTest : public ::testing::TestWithParam<InputWait> {};

TEST_P(SteppedInputWaitTest, PassesTheTicksUntilTheInputAtOnceAsTheWindowsClockPassesThem) {
  const InputWait& c = GetParam();
  ScriptedWindow window;
  std::optional<SteppedDevice> device;
  if (c.from == KeyFrom::Schedule) {
    device.emplace(window, 0, CompactInputs{{c.keyAfter_ticks, kA}});
  } else {
    device.emplace(window);
    window.ticksUntilKey = c.keyAfter_ticks;
    window.keyAfterWait = kA.key;
  }
  device->runAheadTo(c.runAheadTo);
  window.ticks += c.windowAhead_ticks;
  int waits = 0;
  std::optional<Input> input;
  while (!(input = device->nextInput()) && waits < 100000) {
    device->idleUntilInput();
    ++waits;
  }
  EXPECT_EQ(input, kA);
  EXPECT_EQ(device->elapsedTicks(), c.entersAt);
  EXPECT_EQ(window.idles, c.windowIdles);
  EXPECT_EQ(window.inputWaits, c.windowInputWaits);
  EXPECT_EQ(waits, c.programWaits);
}

const InputWait kInputWaits[] = {
    // A wait a tick of the window's.
    {"TheSchedulesKeyAtTheWindowsPace", KeyFrom::Schedule, 40, 0, 0, 40, 40, 0, 40},
    {"TheSchedulesKeyWhereTheWindowIsAhead", KeyFrom::Schedule, 40, 100, 0, 40, 0, 0, 1},
    {"TheSchedulesKeyRunAheadTo", KeyFrom::Schedule, 40, 0, 400, 40, 0, 0, 1},
    // All the ticks the window waited for its key, more than a second,
    // then its key enters at the next.
    {"TheWindowsKeyAfterALongWait", KeyFrom::Window, 1000, 0, 0, 1001, 1, 1, 2},
    // Taken once the clock has caught up, as at idle polls.
    {"TheWindowsKeyWhereTheWindowIsAhead", KeyFrom::Window, 0, 5, 0, 6, 1, 1, 3},
};

INSTANTIATE_TEST_SUITE_P(Waits, SteppedInputWaitTest, ::testing::ValuesIn(kInputWaits), CaseName{});

TEST(SteppedKeyboardTest, AKeyEntersAsTheTickAfterTheOneItCameInBegins) {
  ScriptedWindow window;
  SteppedDevice device(window);
  window.press(keys::character('a'));
  window.press(keys::character('b'));
  EXPECT_EQ(device.nextInput(), std::nullopt);
  for (int poll = 1; poll < 16; ++poll) device.idle();  // still the same tick
  EXPECT_EQ(device.nextInput(), std::nullopt);
  device.idle();
  EXPECT_EQ(device.nextInput(), kA);
  EXPECT_EQ(device.nextInput(), kB);
  EXPECT_EQ(device.nextInput(), std::nullopt);
}

TEST(SteppedKeyboardTest, AKeyPressedWhileTheTickEndsEntersTheNext) {
  ScriptedWindow window;
  SteppedDevice device(window);
  idleFor(device, 1);
  window.keyboard.push_back(Input{InputKind::Modifier, {}});
  idleFor(device, 1);  // taken from the window while waiting for its tick
  EXPECT_TRUE(window.keyboard.empty());
  EXPECT_EQ(device.nextInput(), (Input{InputKind::Modifier, {}}));
}

TEST(SteppedKeyboardTest, AKeyPressedWhileTheClockCatchesUpEntersOnceItHas) {
  ScriptedWindow window;
  SteppedDevice device(window);
  window.ticks += 5;  // the window slept through five ticks
  window.press(keys::character('a'));
  idleFor(device, 4);
  EXPECT_EQ(device.nextInput(), std::nullopt);
  // The device has done four ticks and the window five, so the key belongs to a later tick and is
  // left in the window.
  EXPECT_FALSE(window.keyboard.empty());
  idleFor(device, 2);  // caught up: taken while waiting for the window's next tick
  EXPECT_TRUE(window.keyboard.empty());
  EXPECT_EQ(device.nextInput(), kA);
}

TEST(SteppedPlaybackTest, HandsOutTheScheduleAtItsTicksFromItsStart) {
  ScriptedWindow window;
  // The start of 42 replaces the window's 1000. The input for tick 0 is there before any idle
  // poll, and the two for tick 2 keep the list's order.
  SteppedDevice device(window, 42, {{0, kA}, {2, kB}, {2, kA}});
  EXPECT_EQ(device.timerTicks(), 42u);
  EXPECT_EQ(device.nextInput(), kA);
  EXPECT_EQ(device.nextInput(), std::nullopt);
  idleFor(device, 1);
  EXPECT_EQ(device.nextInput(), std::nullopt);
  idleFor(device, 1);
  EXPECT_EQ(device.timerTicks(), 44u);
  EXPECT_EQ(device.nextInput(), kB);
  EXPECT_EQ(device.nextInput(), kA);
  EXPECT_EQ(device.nextInput(), std::nullopt);
}

TEST(SteppedPlaybackTest, IgnoresTheWindowsKeysButEsc) {
  ScriptedWindow window;
  SteppedDevice device(window, 0, {{5, kA}});
  window.press(keys::kF1);
  window.keyboard.push_back(Input{InputKind::Modifier, {}});
  EXPECT_EQ(device.nextInput(), std::nullopt);
  // Ignored inputs are still taken out of the window, so they do not stand in front of a later
  // Esc.
  EXPECT_TRUE(window.keyboard.empty());
  window.press(keys::kEsc);
  EXPECT_THROW(device.nextInput(), PlaybackStopped);
}

TEST(SteppedDeviceTest, LeavesTheBellToTheWindow) {
  ScriptedWindow window;
  SteppedDevice device(window);
  device.bell();
  EXPECT_EQ(window.bells, 1);
}

}  // namespace
}  // namespace kestovan
