#pragma once

#include <optional>
#include <string_view>

#include "platform/ascii/ascii_text.h"
#include "platform/screen/input.h"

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

// The twelve function keys, alone or with one of the keys the BIOS looks for
// in this order: Alt first, then Ctrl, then Shift.
enum class FunctionKeyShift : std::uint8_t { None, Shift, Ctrl, Alt };
inline constexpr int kFunctionKeyCount = 12;

// F1..F10 have the scan codes 59..68, and 84, 94 and 104 on with Shift, Ctrl
// and Alt; F11 and F12 have 133 and 134, and 135, 137 and 139 on.
constexpr Key functionKey(int number, FunctionKeyShift shift = FunctionKeyShift::None) {
  const int row = static_cast<int>(shift);
  constexpr int kFirstOfTen[] = {59, 84, 94, 104};
  constexpr int kFirstOfTwo[] = {133, 135, 137, 139};
  const int scanCode = number <= 10 ? kFirstOfTen[row] + number - 1 : kFirstOfTwo[row] + number - 11;
  return Key{0, static_cast<std::uint8_t>(scanCode)};
}

// The number of a function key from the digits of its name, "1" to "12"
// (no leading zero), or nothing.
constexpr std::optional<int> functionKeyNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 2 || digits[0] == '0') return std::nullopt;
  int number = 0;
  for (const char digit : digits) {
    if (!isAsciiDigit(digit)) return std::nullopt;
    number = number * 10 + (digit - '0');
  }
  if (number > kFunctionKeyCount) return std::nullopt;
  return number;
}

// Whether an extended key's scan code is one of functionKey's 48.
constexpr bool isFunctionKey(std::uint8_t scanCode) {
  const auto within = [scanCode](Key first, Key last) {
    return scanCode >= first.scanCode && scanCode <= last.scanCode;
  };
  return within(functionKey(1), functionKey(10)) ||
         within(functionKey(1, FunctionKeyShift::Shift), functionKey(10, FunctionKeyShift::Alt)) ||
         within(functionKey(11), functionKey(12, FunctionKeyShift::Alt));
}

// A typed character; the game reads only its character code.
constexpr Key character(char c) { return Key{static_cast<std::uint8_t>(c), 0}; }

}  // namespace kestovan::keys
