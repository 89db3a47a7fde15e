/*
 * Compares, trims, parses and escapes byte strings without consulting the locale. trimmed and
 * withoutByteOrderMark return views into the caller's text, which must outlive them, while the
 * functions for messages build new strings: quotedText wraps shownText, which escapes byte by byte
 * through shownByte.
 */
#include "platform/ascii/ascii_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <system_error>

namespace kestovan {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  const auto lowerCase = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return lowerCase(x) == lowerCase(y); });
}

std::string_view trimmed(std::string_view text, std::string_view blanks) {
  const auto first = text.find_first_not_of(blanks);
  // Nothing but blanks: substr would throw on npos.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::optional<std::uint32_t> parseWholeNumber(std::string_view text, std::uint32_t smallest, std::uint32_t largest) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), isAsciiDigit)) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // 4294967296 is all digits yet too big for 32 bits, so from_chars reports an error.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (value < smallest || value > largest) return std::nullopt;
  return value;
}

std::string_view withoutByteOrderMark(std::string_view text) {
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  return text;
}

std::string shownByte(char c) {
  if (isPrintableAscii(c)) return std::string(1, c);
  std::array<char, 5> hex{};
  // Without the cast a negative char would widen to eight hex digits, which the buffer would cut
  // short.
  std::snprintf(hex.data(), hex.size(), "\\x%02X", static_cast<unsigned char>(c));
  return hex.data();
}

std::string shownText(std::string_view text, Shown length) {
  // The limit counts bytes before escaping: 41 unprintable bytes show as 40 escapes, 160
  // characters, and the dots.
  const bool cut = length == Shown::Short && text.size() > kLongestShownText;
  std::string shown;
  for (const char c : cut ? text.substr(0, kLongestShownText) : text) shown += shownByte(c);
  if (cut) shown += "...";
  return shown;
}

std::string quotedText(std::string_view text) { return "\"" + shownText(text) + "\""; }

}  // namespace kestovan
