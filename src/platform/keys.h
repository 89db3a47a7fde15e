#pragma once

#include "platform/device.h"

// The PC BIOS keystrokes the game and its line editor know by name.
namespace kestovan::keys {

inline constexpr Key kEnter{13, 28};
inline constexpr Key kCtrlEnter{10, 28};
inline constexpr Key kEsc{27, 1};
inline constexpr Key kBackspace{8, 14};
inline constexpr Key kTab{9, 15};
inline constexpr Key kSpace{32, 57};
inline constexpr Key kCtrlC{3, 46};
inline constexpr Key kCtrlU{21, 22};
inline constexpr Key kCtrlBreak{0, 0};

inline constexpr Key kF1{0, 59};
inline constexpr Key kF10{0, 68};
inline constexpr Key kF11{0, 133};
inline constexpr Key kF12{0, 134};
inline constexpr Key kHome{0, 71};
inline constexpr Key kUp{0, 72};
inline constexpr Key kPgUp{0, 73};
inline constexpr Key kLeft{0, 75};
inline constexpr Key kRight{0, 77};
inline constexpr Key kEnd{0, 79};
inline constexpr Key kDown{0, 80};
inline constexpr Key kPgDn{0, 81};
inline constexpr Key kIns{0, 82};
inline constexpr Key kDel{0, 83};
inline constexpr Key kCtrlLeft{0, 115};
inline constexpr Key kCtrlRight{0, 116};
inline constexpr Key kCtrlEnd{0, 117};
inline constexpr Key kCtrlHome{0, 119};

// F1..F10 have scan codes 59..68, F11 and F12 133 and 134.
constexpr Key functionKey(int number) {
  return number <= 10 ? Key{0, static_cast<std::uint8_t>(58 + number)}
                      : Key{0, static_cast<std::uint8_t>(122 + number)};
}

// A typed character; the game reads only its character code.
constexpr Key character(char c) { return Key{static_cast<std::uint8_t>(c), 0}; }

}  // namespace kestovan::keys
