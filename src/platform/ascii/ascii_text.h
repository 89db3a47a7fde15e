#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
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

// The byte-order mark that some editors put at the start of a UTF-8 file.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The text without a byte-order mark at its start.
inline std::string_view withoutByteOrderMark(std::string_view text) {
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  return text;
}

// A byte as a message shows it: itself when printable, else \xHH.
inline std::string shownByte(char c) {
  if (isPrintableAscii(c)) return std::string(1, c);
  std::array<char, 5> hex{};
  std::snprintf(hex.data(), hex.size(), "\\x%02X", static_cast<unsigned char>(c));
  return hex.data();
}

// Messages show at most this much of a value from outside.
inline constexpr std::size_t kLongestShownText = 40;

enum class Shown : std::uint8_t { Short, Whole };

// Text from outside (a file's contents, an argument, a file name) as a
// message shows it: every byte printable, so that the message stays one line
// of text, and, unless asked for whole (a file name), cut after
// kLongestShownText bytes with "...".
inline std::string shownText(std::string_view text, Shown length = Shown::Short) {
  const bool cut = length == Shown::Short && text.size() > kLongestShownText;
  std::string shown;
  for (const char c : cut ? text.substr(0, kLongestShownText) : text) shown += shownByte(c);
  if (cut) shown += "...";
  return shown;
}

// shownText in double quotes, as messages quote a value.
inline std::string quotedText(std::string_view text) { return "\"" + shownText(text) + "\""; }

}  // namespace kestovan
