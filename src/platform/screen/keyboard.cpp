// The keyboard: its buffer filled from the device, keys read and waited
// for, and the timed wait that a key cuts short.
#include "platform/screen/screen.h"

namespace kestovan {

void Screen::tellWaiting(KeyWait wait, NumberRange numbers) {
  if (keyboardWatcher_ != nullptr) keyboardWatcher_->waiting(wait, *this);
  if (toldWait_ == wait) return;
  toldWait_ = wait;
  device_.waitingFor(wait, numbers);
}

void Screen::pollDevice() {
  device_.show(picture_);
  pumpInput();
}

bool Screen::pumpInput() {
  bool pressed = false;
  while (const auto input = device_.nextInput()) {
    pressed = true;
    if (input->kind == InputKind::Modifier) continue;
    if (keyCount_ == kKeyBufferSize) {
      device_.bell();  // the BIOS beeps at a full buffer and drops the key
      continue;
    }
    keyBuffer_[(keyHead_ + keyCount_) % kKeyBufferSize] = input->key;
    ++keyCount_;
  }
  return pressed;
}

Key Screen::waitForKey() {
  for (;;) {
    pollDevice();
    if (keyCount_ > 0) break;
    device_.idleUntilInput();
  }
  const Key key = keyBuffer_[keyHead_];
  keyHead_ = (keyHead_ + 1) % kKeyBufferSize;
  --keyCount_;
  if (keyboardWatcher_ != nullptr) keyboardWatcher_->keyTaken(key);
  return key;
}

void Screen::discardTypedAhead() {
  pollDevice();
  keyCount_ = 0;
}

std::string Screen::readKey() {
  // The game reads keys without waiting at its menu (the text screen) and on
  // the battlefield (the graphics screen), and as the picture melts.
  return readKey(picture_.mode == DisplayMode::Text ? KeyWait::MenuChoice : KeyWait::Battlefield);
}

std::string Screen::readKey(KeyWait wait) {
  tellWaiting(wait);
  pollDevice();
  if (keyCount_ == 0) {
    const screen_caches::PollStamp stamp{picture_.generation, randomState_, 0};
    if (stamp == polls_.lastKeyPoll) {
      // With the clock not read since, the program loops on the keyboard
      // alone, the menu waiting for its choice.
      if (polls_.clockReadings == polls_.clockReadingsAtKeyPoll) {
        device_.idleUntilInput();
      } else {
        device_.idle();
      }
    }
    polls_.lastKeyPoll = stamp;
    polls_.clockReadingsAtKeyPoll = polls_.clockReadings;
    return {};
  }
  // A key taken changes what the program does next, so the next poll of
  // either kind does not count as one of a loop that found nothing new.
  polls_.lastKeyPoll = screen_caches::kNoPoll;
  polls_.lastClockPoll = screen_caches::kNoPoll;
  const Key key = waitForKey();
  if (key.character != 0) return std::string(1, static_cast<char>(key.character));
  return std::string{'\0', static_cast<char>(key.scanCode)};
}

void Screen::sleepSeconds(std::int32_t seconds) {
  constexpr std::int32_t kLongestTimedSleep = 131071;
  const bool timed = seconds >= 1 && seconds <= kLongestTimedSleep;
  const std::uint32_t waitTicks = timed ? static_cast<std::uint32_t>(18 * seconds + (seconds + 2) / 5) : 0;
  tellWaiting(timed ? KeyWait::TimedPause : KeyWait::AnyKey);
  // Keys typed before the sleep began do not end it.
  pollDevice();
  const std::uint32_t start = readTimer();
  while (!timed || elapsedTicksSince(start) < waitTicks) {
    device_.idle();
    device_.show(picture_);
    if (pumpInput()) {
      if (keyboardWatcher_ != nullptr) keyboardWatcher_->waitCutShort();
      return;
    }
  }
}

}  // namespace kestovan
