#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

namespace kestovan {

// Plain ASCII text as key files, settings, command lines and the PC's own
// names read it, whatever the locale.

inline constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// A character that stands for itself in a text: space to tilde.
inline constexpr bool isPrintableAscii(char c) { return c >= ' ' && c <= '~'; }

// Whether two texts are the same but for the case of their ASCII letters;
// every other byte must match exactly.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  const auto lowerCase = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return lowerCase(x) == lowerCase(y); });
}

// The text without the given blanks at either end.
inline std::string_view trimmed(std::string_view text, std::string_view blanks = " ") {
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A whole number from `smallest` to `largest` written in decimal digits alone
// (no sign, no blanks), or nothing.
inline std::optional<std::uint32_t> parseWholeNumber(std::string_view text, std::uint32_t smallest = 0,
                                                     std::uint32_t largest = UINT32_MAX) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), isAsciiDigit)) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (value < smallest || value > largest) return std::nullopt;
  return value;
}

}  // namespace kestovan
