/*
 * Puts a SteppedDevice on a window whose clock and keyboard are plain fields, and checks its
 * clock, its keyboard and its playback of a schedule. Idle polls drive the device's clock; when a
 * tick is due, the device steps on alone if the window's clock is ahead and otherwise idles the
 * window until it gets there. The window's count of idles therefore tells which of the two
 * happened.
 */
#include "platform/recording/stepped_device.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/headless/headless_device.h"
#include "platform/screen/keys.h"

namespace kestovan {
namespace {

// A window whose keyboard the test fills by hand and whose clock moves a
// tick each time the program waits on it, or as the test says.
class ScriptedWindow final : public Device {
 public:
  std::uint32_t ticks = 1000;
  std::deque<Input> keyboard;
  int idles = 0;
  int bells = 0;

  void press(Key key) { keyboard.push_back(Input{InputKind::Key, key}); }

  std::uint32_t timerTicks() override { return ticks; }
  std::optional<Input> nextInput() override {
    if (keyboard.empty()) return std::nullopt;
    const Input input = keyboard.front();
    keyboard.pop_front();
    return input;
  }
  // One call moves the clock a tick, so a device waiting for the window idles it once for each
  // tick it is short. The wrap keeps the reading a time of day.
  void idle() override {
    ++idles;
    ticks = (ticks + 1) % kTicksPerDay;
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
