#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestovan {

// Plain ASCII text as key files, settings, command lines and the PC's own
// names read it, whatever the locale.

inline constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// A character that stands for itself in a text: space to tilde.
inline constexpr bool isPrintableAscii(char c) { return c >= ' ' && c <= '~'; }

// Whether two texts are the same but for the case of their ASCII letters;
// every other byte must match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// The text without the given blanks at either end.
std::string_view trimmed(std::string_view text, std::string_view blanks = " ");

// A whole number from `smallest` to `largest` written in decimal digits alone
// (no sign, no blanks), or nothing.
std::optional<std::uint32_t> parseWholeNumber(std::string_view text, std::uint32_t smallest = 0,
                                              std::uint32_t largest = UINT32_MAX);

// The byte-order mark that some editors put at the start of a UTF-8 file.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The text without a byte-order mark at its start.
std::string_view withoutByteOrderMark(std::string_view text);

// A byte as a message shows it: itself when printable, else \xHH.
std::string shownByte(char c);

// Messages show at most this much of a value from outside.
inline constexpr std::size_t kLongestShownText = 40;

enum class Shown : std::uint8_t { Short, Whole };

// Text from outside (a file's contents, an argument, a file name) as a
// message shows it: every byte printable, so that the message stays one line
// of text, and, unless asked for whole (a file name), cut after
// kLongestShownText bytes with "...".
std::string shownText(std::string_view text, Shown length = Shown::Short);

// shownText in double quotes, as messages quote a value.
std::string quotedText(std::string_view text);

}  // namespace kestovan
