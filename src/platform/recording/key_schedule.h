#pragma once

#include <cstddef>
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

// Far more than any game needs, and little enough to keep in memory.
inline constexpr std::size_t kLongestKeyFileLine = std::size_t{1} << 20;  // bytes, the line end not counted

// A key file read piece by piece as its bytes come: the one reader of every
// key file, whoever reads it (see parseKeySchedule for what it holds). A line
// ends at a line feed, a carriage return, or both (CR LF), so that the line
// ends of any system read alike; no line is longer than kLongestKeyFileLine.
class KeyScheduleReader {
 public:
  // Takes the next bytes of the file; the first bad line once there is one,
  // after which nothing more is read.
  std::optional<KeyFileError> addBytes(std::string_view bytes);

  // The end of the file, which ends its last line: the schedule, or the
  // first bad line.
  std::variant<KeySchedule, KeyFileError> finish();

 private:
  void extendLine(std::string_view bytes);
  void endLine(std::string_view line);
  void readLine(std::string_view line);
  void readStart(std::string_view line);

  KeySchedule schedule_;
  std::optional<std::uint32_t> previousTick_;  // of the last line that had keys
  std::string line_;                           // the bytes of a line whose end has not come yet
  std::size_t lineNumber_ = 1;
  bool afterCarriageReturn_ = false;  // a line feed that comes next is part of the line end before it
  std::optional<KeyFileError> error_;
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
// kLatestKeyTick. A byte-order mark at the start is passed over. A line ends
// as KeyScheduleReader says. Any text at all gives a schedule or the first
// bad line.
std::variant<KeySchedule, KeyFileError> parseKeySchedule(std::string_view text);

// The lines a key file is written in, without their line ends, which read
// back to the same schedule: "start HH:MM:SS.cc" for the time of day of the
// timer tick `startTicks`, and "TICK KEY" for one input.
std::string startLine(std::uint32_t startTicks);
std::string inputLine(const ScheduledInput& scheduled);

}  // namespace kestovan
