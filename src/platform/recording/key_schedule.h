#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/schedule/compact_inputs.h"
#include "platform/screen/timer_ticks.h"

namespace kestovan {

// No real game lasts a day: a key file's ticks go no further, so that a run
// of one ends soon.
inline constexpr std::uint32_t kLatestKeyTick = kTicksPerDay;

// What a key file holds: the time of day at the program's start, when it
// says, and the inputs in the order they enter the keyboard.
struct KeySchedule {
  std::optional<std::uint32_t> startCentiseconds;
  CompactInputs inputs;

  friend bool operator==(const KeySchedule&, const KeySchedule&) = default;
};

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
  void readStart(std::string_view line);

  KeySchedule schedule_;
  std::optional<std::uint32_t> previousTick_;  // of the last line that had keys
  bool firstLine_ = true;
};

// Reads a key file. A line "start HH:MM:SS.cc", before any keys, gives the
// time of day at the program's start. Every other line but blank ones is a
// moment: a tick and then one or more keys, which enter the keyboard in the
// order written. A key is a name (F1..F12, with Shift+, Ctrl+ or Alt+ in
// front or alone; Esc, Enter, Backspace, Tab, Ins, Del, Home, End, PgUp,
// PgDn, Up, Down, Left, Right, Ctrl+Left, Ctrl+Right, Ctrl+Home, Ctrl+End,
// Ctrl+Enter, Ctrl+Break, Ctrl+A..Ctrl+Z, Space; Modifier for Shift, Ctrl or
// Alt pressed on its own; Char:N and Scan:N for any other key by its
// character code or its scan code; all in any letter case), a single
// printable character, or a double-quoted text typed character by character
// (\" and \\ inside it stand for " and \). Outside a text, # starts a comment.
// Ticks never go back from one line to the next, and go no further than
// kLatestKeyTick. A byte-order mark at the start is passed over. Any text at all gives a
// schedule or the first bad line.
std::variant<KeySchedule, KeyFileError> parseKeySchedule(std::string_view text);

// The lines a key file is written in, without their line ends, which read
// back to the same schedule: "start HH:MM:SS.cc" for the time of day of the
// timer tick `startTicks`, and "TICK KEY" for one input.
std::string startLine(std::uint32_t startTicks);
std::string inputLine(const ScheduledInput& scheduled);

}  // namespace kestovan
