#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace kestovan {

// Whether two texts are the same but for the case of their ASCII letters;
// every other byte must match exactly.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  const auto lowerCase = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return lowerCase(x) == lowerCase(y); });
}

inline bool isPrintableAscii(char c) { return c >= ' ' && c <= '~'; }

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
