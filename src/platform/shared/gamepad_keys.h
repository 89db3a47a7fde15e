#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen/device.h"

namespace kestovan {

// The buttons of a gamepad that play the game, by their place on the pad
// (the standard layout's names: South is A on most pads, East is B).
enum class PadButton : std::uint8_t { South, East, Back, Start, Up, Down, Left, Right };

// The keys a gamepad's buttons press, the same in every device: the pad
// plays through the keys the game already knows, so a game played with it
// records and replays as a typed one.
//
//   South  goes on (Space) where only a key goes on, chooses on the menu,
//          fires on the battlefield (F1), enters a number (Enter), stops
//          the melting (Esc)
//   Start  Enter
//   East   Backspace in a number
//   Back   Esc
//   d-pad  on the menu, moves the choice between 1 (up, left) and 2 (down,
//          right); in a number, steps it up and down by 1, right and left
//          by 10, from 0 and within the numbers its caller takes, typed as
//          a typist would: the Backspaces and digits that turn what the pad
//          typed into the new number
//
// Every other button, and any of these where the game waits for nothing it
// means (a pause that ends by itself), presses nothing.
class GamepadKeys {
 public:
  // The program now waits for `wait` (Device::waitingFor), a number in
  // `numbers`: a new number starts from 0, a menu from its first choice.
  void waitingFor(KeyWait wait, NumberRange numbers = {});

  // The keys that pressing `button` presses, in order.
  std::vector<Key> pressed(PadButton button);

  // The menu's choice that South would press: '1' or '2'.
  char menuChoice() const { return menuChoice_; }

 private:
  std::vector<Key> stepNumber(int step);

  KeyWait wait_ = KeyWait::AnyKey;
  NumberRange numbers_;
  char menuChoice_ = '1';
  std::string typed_;  // the digits the pad typed into the number so far
};

}  // namespace kestovan
