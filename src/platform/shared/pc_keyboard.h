#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/screen/input.h"

// The PC keyboard as the devices with a real one (the window, the web page)
// turn its presses into the BIOS's keystrokes: each device names the key
// pressed by its place and says which modifiers are held.
namespace kestovan {

// Keys a device keeps for itself; the game never sees them.
enum class WindowCommand : std::uint8_t { ToggleFullScreen, SaveScreenshot };

// What a key press means: nothing for the game, a keystroke or modifier for
// it, or a command to the device.
using KeyMeaning = std::variant<std::monostate, Input, WindowCommand>;

// The keys the translation knows, by their place on the keyboard.
enum class KeyPlace : std::uint8_t {
  Other,
  Shift,
  Ctrl,
  LeftAlt,
  RightAlt,  // AltGr, which layouts use to type characters
  Enter,
  KeypadEnter,
  Esc,
  Backspace,
  Tab,
  Home,
  Up,
  PgUp,
  Left,
  Right,
  End,
  Down,
  PgDn,
  Ins,
  Del,
  Keypad7,
  Keypad8,
  Keypad9,
  Keypad4,
  Keypad6,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad0,
  KeypadPeriod,
  Function,  // F1..F12
  Letter,    // A..Z
  Digit,     // the row of digits above the letters, 1..9 and 0
  Minus,
  Equals,
  PrintScreen,
  Pause,
};

struct HeldModifiers {
  bool shift = false;
  bool ctrl = false;
  bool leftAlt = false;
  bool rightAlt = false;
  bool numLock = false;
};

struct KeyPress {
  KeyPlace place = KeyPlace::Other;
  // Function: 1..12; Letter: 'A'..'Z' and Digit: '0'..'9', what a US
  // keyboard prints on the key in that place.
  int label = 0;
  // The letter 'a'..'z' the keyboard's layout gives the key, or 0: Ctrl with
  // a letter follows the layout, Alt with a letter the place.
  char layoutLetter = 0;
  HeldModifiers held;
  bool repeated = false;  // the key is held down and repeats
};

// The keystroke, modifier or command of a press. Printable characters are
// left to the device's text (typedKeys), so that keyboard layouts work: a
// press that types one means nothing here.
KeyMeaning meaningOf(const KeyPress& press);

// The code page 437 code of a character, or nothing when the code page has
// none for it (control characters among them).
std::optional<std::uint8_t> codePage437(char32_t character);

// The keystrokes of typed text, its characters without a code page 437 code
// left out; a broken UTF-8 sequence is skipped.
std::vector<Key> typedKeys(std::string_view utf8);

}  // namespace kestovan
