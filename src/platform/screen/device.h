#pragma once

#include <cstdint>
#include <optional>

#include "platform/screen/picture.h"

namespace kestovan {

// One keystroke as the PC BIOS stores it in its keyboard buffer: an ordinary
// key has its character code (and its scan code), an extended key has
// character code 0 and its scan code. Ctrl+Break is stored as 0, 0.
struct Key {
  std::uint8_t character = 0;
  std::uint8_t scanCode = 0;

  friend bool operator==(const Key&, const Key&) = default;
};

enum class InputKind : std::uint8_t {
  Key,       // a keystroke for the keyboard buffer
  Modifier,  // Shift, Ctrl or Alt pressed on its own: ends a sleep, stores nothing
};

struct Input {
  InputKind kind = InputKind::Key;
  Key key;  // of a keystroke

  friend bool operator==(const Input&, const Input&) = default;
};

// The PC timer: its oscillator beats 1193182 times a second and a tick is
// 65536 beats, about 18.2 ticks a second; the BIOS counts 0x1800B0 ticks from
// midnight to midnight.
inline constexpr std::uint32_t kTimerHz = 1193182;
inline constexpr std::uint32_t kBeatsPerTick = 65536;
inline constexpr double kTicksPerSecond = static_cast<double>(kTimerHz) / kBeatsPerTick;
inline constexpr std::uint32_t kTicksPerDay = 0x1800B0;

// DOS's time of day counts hundredths of a second.
inline constexpr std::uint32_t kCentisecondsPerSecond = 100;
inline constexpr std::uint32_t kCentisecondsPerHour = 3600 * kCentisecondsPerSecond;

// The time of day a run starts at when none is given: the headless device's,
// and that of a key file without a start.
inline constexpr std::uint32_t kNoonCentiseconds = 12 * kCentisecondsPerHour;

// The time of day DOS reads at timer tick `ticks` since midnight, in
// hundredths: floor(ticks * 65536 * 100 / 1193182).
constexpr std::uint32_t centisecondsAtTick(std::uint32_t ticks) {
  return static_cast<std::uint32_t>(std::uint64_t{ticks} * kBeatsPerTick * kCentisecondsPerSecond / kTimerHz);
}

// The first timer tick whose DOS time of day is at or after the given
// hundredths of a second since midnight: the smallest t with
// centisecondsAtTick(t) >= centiseconds. After the day's last reading,
// 23:59:59.79, that is the next day's first tick, 0.
constexpr std::uint32_t ticksAtTimeOfDay(std::uint32_t centiseconds) {
  constexpr std::uint64_t kCentisecondBeats = std::uint64_t{kBeatsPerTick} * kCentisecondsPerSecond;
  const std::uint64_t ticks = (std::uint64_t{centiseconds} * kTimerHz + kCentisecondBeats - 1) / kCentisecondBeats;
  return ticks >= kTicksPerDay ? 0 : static_cast<std::uint32_t>(ticks);
}

// What the Screen needs of the world outside: time, keys, a place to show the
// picture and the bell. Everything else the Screen computes itself.
//
// Every call comes from the one thread that runs the game, inside a Screen
// operation. Any call may end the run by throwing (the window closed, a test's
// tick limit reached); the Screen lets the exception pass to whoever started
// the run.
class Device {
 public:
  virtual ~Device() = default;

  // The time of day in timer ticks since midnight, 0 .. kTicksPerDay - 1.
  virtual std::uint32_t timerTicks() = 0;

  // The oldest key event not handed over yet, or nothing.
  virtual std::optional<Input> nextInput() = 0;

  // The program polled the clock or the keyboard, found nothing new, and will
  // poll again: let time pass until something may have changed.
  virtual void idle() = 0;

  // The picture as it stands. Called at every poll; the device shows it when
  // its generation differs from the one it showed last. The picture is the
  // Screen's own: it lives as long as the Screen and changes between calls, so
  // a device may keep a pointer to it but copies what it must keep unchanged.
  virtual void show(const Picture& picture) = 0;

  // The program is about to end (normally or through the error stop); this is
  // the last picture before the display returns to the text mode.
  virtual void ending(const Picture& lastPicture) = 0;

  // The console bell (character 7).
  virtual void bell() = 0;
};

}  // namespace kestovan
