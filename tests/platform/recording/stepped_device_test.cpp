#include "platform/recording/stepped_device.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/keys.h"

namespace kestovan {
namespace {

// A window whose clock and keyboard the test moves by hand.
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
  void idle() override { ++idles; }
  void show(const Picture&) override {}
  void ending(const Picture&) override {}
  void bell() override { ++bells; }
};

constexpr Input kA{InputKind::Key, keys::character('a')};
constexpr Input kB{InputKind::Key, keys::character('b')};

TEST(SteppedClockTest, StartsAtTheWindowsTimeAndMovesOnlyWhileTheProgramWaits) {
  ScriptedWindow window;
  SteppedDevice device(window);
  EXPECT_EQ(device.startTicks(), 1000u);
  window.ticks = 1001;
  EXPECT_EQ(device.timerTicks(), 1000u);  // the window's tick came while the program was busy
  device.idle();
  EXPECT_EQ(device.timerTicks(), 1001u);
  EXPECT_EQ(device.elapsedTicks(), 1u);
  device.idle();  // the window has not moved on: neither does the clock
  EXPECT_EQ(device.timerTicks(), 1001u);
  EXPECT_EQ(window.idles, 2);
}

TEST(SteppedClockTest, CatchesUpATickAnIdlePollWithoutSleeping) {
  ScriptedWindow window;
  SteppedDevice device(window);
  window.ticks += 3;
  device.idle();
  EXPECT_EQ(device.elapsedTicks(), 1u);
  EXPECT_EQ(window.idles, 1);
  device.idle();
  device.idle();
  EXPECT_EQ(device.elapsedTicks(), 3u);
  EXPECT_EQ(window.idles, 1);  // catching up, the window was not asked to wait
  device.idle();
  EXPECT_EQ(device.elapsedTicks(), 3u);
  EXPECT_EQ(window.idles, 2);
}

TEST(SteppedClockTest, LetsGoOfMoreThanASecondBehind) {
  ScriptedWindow window;
  SteppedDevice device(window);
  window.ticks += 1000;  // the machine slept
  for (int poll = 0; poll < 100; ++poll) device.idle();
  EXPECT_EQ(device.elapsedTicks(), 18u);
}

TEST(SteppedClockTest, WrapsAtTheEndOfTheDay) {
  ScriptedWindow window;
  window.ticks = kTicksPerDay - 1;
  SteppedDevice device(window);
  window.ticks = 0;
  device.idle();
  EXPECT_EQ(device.timerTicks(), 0u);
  EXPECT_EQ(device.elapsedTicks(), 1u);
}

TEST(SteppedKeyboardTest, AKeyEntersAsTheTickAfterTheOneItCameInBegins) {
  ScriptedWindow window;
  SteppedDevice device(window);
  window.press(keys::character('a'));
  window.press(keys::character('b'));
  EXPECT_EQ(device.nextInput(), std::nullopt);
  device.idle();  // the same tick
  EXPECT_EQ(device.nextInput(), std::nullopt);
  window.ticks += 1;
  device.idle();
  EXPECT_EQ(device.nextInput(), kA);
  EXPECT_EQ(device.nextInput(), kB);
  EXPECT_EQ(device.nextInput(), std::nullopt);
}

TEST(SteppedKeyboardTest, ModifiersWaitLikeKeys) {
  ScriptedWindow window;
  SteppedDevice device(window);
  window.keyboard.push_back(Input{InputKind::Modifier, {}});
  EXPECT_EQ(device.nextInput(), std::nullopt);
  window.ticks += 1;
  device.idle();
  EXPECT_EQ(device.nextInput(), (Input{InputKind::Modifier, {}}));
}

TEST(SteppedPlaybackTest, HandsOutTheScheduleAtItsTicksFromItsStart) {
  ScriptedWindow window;
  SteppedDevice device(window, 42, {{0, kA}, {2, kB}, {2, kA}});
  EXPECT_EQ(device.timerTicks(), 42u);
  EXPECT_EQ(device.nextInput(), kA);
  EXPECT_EQ(device.nextInput(), std::nullopt);
  window.ticks += 1;
  device.idle();
  EXPECT_EQ(device.nextInput(), std::nullopt);
  window.ticks += 1;
  device.idle();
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
