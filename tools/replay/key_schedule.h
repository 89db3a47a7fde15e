#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/device.h"

namespace kestovan::replay {

// A key that enters the keyboard buffer at a tick counted from the program's
// start.
struct ScheduledKey {
  std::uint32_t tick = 0;
  Key key;

  friend bool operator==(const ScheduledKey&, const ScheduledKey&) = default;
};

using KeySchedule = std::vector<ScheduledKey>;

// Why a key file was refused: the first bad line (counted from 1) and what is
// wrong with it.
struct KeyFileError {
  std::size_t line = 0;
  std::string reason;

  friend bool operator==(const KeyFileError&, const KeyFileError&) = default;
};

// A key file read line by line (see parseKeySchedule).
class KeyScheduleReader {
 public:
  // Takes the keys of the next line, given without its line end; what is
  // wrong with it, when it is bad.
  std::optional<std::string> addLine(std::string_view line);

  KeySchedule takeSchedule() { return std::move(schedule_); }

 private:
  KeySchedule schedule_;
  std::optional<std::uint32_t> previousTick_;  // of the last line that had keys
};

// Reads a key file: one line per moment, a tick and then one or more keys,
// which enter the keyboard in the order written. A key is a name (F1..F12,
// Esc, Enter, Backspace, Tab, Ins, Del, Home, End, PgUp, PgDn, Up, Down, Left,
// Right, Ctrl+Left, Ctrl+Right, Ctrl+Home, Ctrl+End, Ctrl+C, Ctrl+U, Space; in
// any letter case), a single printable character, or a double-quoted text
// typed character by character (\" and \\ inside it stand for " and \).
// Outside a text, # starts a comment. Ticks never go back from one line to the
// next. Any text at all gives a schedule or the first bad line.
std::variant<KeySchedule, KeyFileError> parseKeySchedule(std::string_view text);

// HH:MM:SS.cc in hundredths of a second since midnight, or nothing when the
// text is no such time of day.
std::optional<std::uint32_t> parseTimeOfDay(std::string_view text);

}  // namespace kestovan::replay
