#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "platform/screen/input.h"
#include "platform/screen/picture.h"
#include "platform/screen/timer_ticks.h"

namespace kestovan {

// What the program waits for from the keyboard, as the Screen knows it from
// the call it is in: a device that offers other ways to press keys (on-screen
// keys, a gamepad) offers the keys that matter now.
enum class KeyWait : std::uint8_t {
  AnyKey,       // a key to go on: the PAUSE command, a pause that only a key ends, the error stop
  MenuChoice,   // a key read without waiting on the text screen: the menu's 1 or 2
  Number,       // the line editor: digits, '-', '.', Backspace and Enter
  Battlefield,  // a key read without waiting on the graphics screen: F1, Esc
  TimedPause,   // a pause that ends by itself (a key ends it sooner, and stays waiting)
  EscOnly,      // a key read without waiting where only Esc does anything: it stops the lost game's melting
};

// The whole numbers that the caller of a number entry takes, both bounds
// included (the line editor itself reads any number): a device that steps a
// number, as a gamepad's d-pad does, keeps it within them.
struct NumberRange {
  std::int16_t lowest = 0;
  std::int16_t highest = std::numeric_limits<std::int16_t>::max();
};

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

  // As idle(), where the program reads the clock until its reading changes
  // and does nothing else: until the timer's next tick every poll finds what
  // this one found, but for an input. A device whose inputs enter only as a
  // tick begins may let the rest of the tick pass at once; by default it is
  // one idle poll's time.
  virtual void idleUntilNextTick() { idle(); }

  // As idle(), where the program waits for an input and for nothing else:
  // until one comes, every poll finds what this one found. A device may let
  // all that time pass at once, up to its next input or the next moment the
  // picture looks otherwise of itself (a blink); by default it is one idle
  // poll's time.
  virtual void idleUntilInput() { idle(); }

  // The picture as it stands. Called at every poll; the device shows it when
  // its generation differs from the one it showed last, and need draw again
  // only the areas of the changes since (Picture::changesSince; what blinks
  // in the text mode aside). The picture is the Screen's own: it lives as
  // long as the Screen and changes between calls, so a device may keep a
  // pointer to it but copies what it must keep unchanged.
  virtual void show(const Picture& picture) = 0;

  // The program is about to end (normally or through the error stop); this is
  // the last picture before the display returns to the text mode.
  virtual void ending(const Picture& lastPicture) = 0;

  // The console bell (character 7).
  virtual void bell() = 0;

  // The program now waits for `wait`, and for KeyWait::Number, a number in
  // `numbers`: told when the wait changes, before the first poll of the new
  // one, and at the start of every number entry, never at every poll. Keys
  // still come through nextInput alone; a device that offers no keys of its
  // own ignores this.
  virtual void waitingFor(KeyWait /*wait*/, NumberRange /*numbers*/) {}
};

}  // namespace kestovan
