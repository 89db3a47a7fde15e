/*
 * Turns pad buttons into key presses according to what the program waits for. waitingFor() stores
 * the wait and the number range and resets the state that this wait uses; pressed() then chooses
 * its keys by that state, so each new wait has to be announced before its buttons are read. In a
 * number, typed_ mirrors the digits already sent, and stepNumber() works out the keys from the
 * difference between them and the new number.
 */
#include "platform/shared/gamepad_keys.h"

#include <algorithm>

#include "platform/ascii/ascii_text.h"
#include "platform/screen/keys.h"

namespace kestovan {

void GamepadKeys::waitingFor(KeyWait wait, NumberRange numbers) {
  wait_ = wait;
  numbers_ = numbers;
  // Announcing Number again also forgets the digits, so this belongs at the start of an entry, not
  // in the middle of one.
  if (wait == KeyWait::Number) typed_.clear();
  if (wait == KeyWait::MenuChoice) menuChoice_ = '1';
}

std::vector<Key> GamepadKeys::pressed(PadButton button) {
  constexpr int kStep = 1;
  constexpr int kLongStep = 10;
  switch (button) {
    case PadButton::Start:
      return {keys::kEnter};
    case PadButton::Back:
      return {keys::kEsc};
    case PadButton::South:
      switch (wait_) {
        case KeyWait::AnyKey:
          return {keys::kSpace};
        case KeyWait::MenuChoice:
          return {keys::character(menuChoice_)};
        case KeyWait::Number:
          return {keys::kEnter};
        case KeyWait::Battlefield:
          return {keys::kF1};
        case KeyWait::EscOnly:
          return {keys::kEsc};
        case KeyWait::TimedPause:
          return {};
      }
      break;
    case PadButton::East:
      if (wait_ != KeyWait::Number) break;
      // The mirror drops its last digit along with the Backspace, so that the next step counts
      // from what is left.
      if (!typed_.empty()) typed_.pop_back();
      return {keys::kBackspace};
    case PadButton::Up:
    case PadButton::Left:
      if (wait_ == KeyWait::MenuChoice) menuChoice_ = '1';
      if (wait_ == KeyWait::Number) return stepNumber(button == PadButton::Up ? kStep : -kLongStep);
      break;
    case PadButton::Down:
    case PadButton::Right:
      if (wait_ == KeyWait::MenuChoice) menuChoice_ = '2';
      if (wait_ == KeyWait::Number) return stepNumber(button == PadButton::Down ? -kStep : kLongStep);
      break;
  }
  return {};
}

// Only what differs from what was typed is taken back: from 19 to 20 that
// is both digits, from 20 to 21 the last one.
std::vector<Key> GamepadKeys::stepNumber(int step) {
  // Where typed_ holds no number, the step counts from 0.
  const auto typedNumber = static_cast<int>(parseWholeNumber(typed_).value_or(0));
  const std::string wanted =
      std::to_string(std::clamp(typedNumber + step, int{numbers_.lowest}, int{numbers_.highest}));
  // The length of the common beginning: from 1 to 10 it is 1 and only a 0 is typed; from 10 to 9
  // it is 0, giving two Backspaces and a 9.
  const auto kept = static_cast<std::size_t>(
      std::mismatch(typed_.begin(), typed_.end(), wanted.begin(), wanted.end()).first - typed_.begin());
  std::vector<Key> presses(typed_.size() - kept, keys::kBackspace);
  for (std::size_t i = kept; i < wanted.size(); ++i) presses.push_back(keys::character(wanted[i]));
  typed_ = wanted;
  return presses;
}

}  // namespace kestovan
