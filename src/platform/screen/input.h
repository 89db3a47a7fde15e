#pragma once

#include <cstdint>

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

}  // namespace kestovan
