/*
 * Reads key files and times of day. For each line KeyScheduleReader::addLine draws tokens from a
 * LineTokens, makes the first one the tick with tickOf and passes the rest to appendKeys, which
 * adds them to the schedule. The helpers throw LineFault, which addLine catches and returns as a
 * reason; parseKeySchedule cuts the text into lines, adds the line number and stops at the first
 * fault. parseTimeOfDay stands apart and shares only the digit test.
 */
#include "tools/replay/key_schedule.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <optional>

#include "platform/ascii_text.h"
#include "platform/keys.h"

namespace kestovan::replay {

namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

// Searched in turn after single characters and function keys, so a name of one character here
// would never be found. Space needs a name because a bare blank only separates words.
constexpr std::array kNamedKeys{
    NamedKey{"Esc", keys::kEsc},
    NamedKey{"Enter", keys::kEnter},
    NamedKey{"Backspace", keys::kBackspace},
    NamedKey{"Tab", keys::kTab},
    NamedKey{"Ins", keys::kIns},
    NamedKey{"Del", keys::kDel},
    NamedKey{"Home", keys::kHome},
    NamedKey{"End", keys::kEnd},
    NamedKey{"PgUp", keys::kPgUp},
    NamedKey{"PgDn", keys::kPgDn},
    NamedKey{"Up", keys::kUp},
    NamedKey{"Down", keys::kDown},
    NamedKey{"Left", keys::kLeft},
    NamedKey{"Right", keys::kRight},
    NamedKey{"Ctrl+Left", keys::kCtrlLeft},
    NamedKey{"Ctrl+Right", keys::kCtrlRight},
    NamedKey{"Ctrl+Home", keys::kCtrlHome},
    NamedKey{"Ctrl+End", keys::kCtrlEnd},
    NamedKey{"Ctrl+C", keys::kCtrlC},
    NamedKey{"Ctrl+U", keys::kCtrlU},
    NamedKey{"Space", keys::kSpace},
};

// Messages show at most this much of a bad token.
constexpr std::size_t kLongestShownToken = 40;

// A bad line, caught where the line number is known.
struct LineFault {
  std::string reason;
};

// Counting '\r' as a blank makes the '\r' of a Windows line end vanish. '\n' is absent because
// lines arrive already cut.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool isPrintable(char c) { return c >= ' ' && c <= '~'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A byte as a message can show it: itself when printable, else \xHH.
std::string shownByte(char c) {
  if (isPrintable(c)) return std::string(1, c);
  // Four characters of \xHH and the closing NUL.
  std::array<char, 5> hex{};
  // Without the cast a negative char would be widened with its sign, and 0xC3 would come out as
  // FFFFFFC3.
  std::snprintf(hex.data(), hex.size(), "\\x%02X", static_cast<unsigned char>(c));
  return hex.data();
}

std::string shownToken(std::string_view token) {
  std::string shown;
  for (const char c : token.substr(0, kLongestShownToken)) shown += shownByte(c);
  if (token.size() > kLongestShownToken) shown += "...";
  return shown;
}

struct Token {
  std::string text;
  // Keeps the text "1" apart from the word 1: a quoted token is never a tick or a key name.
  bool quoted = false;
};

// The tokens of one line: words separated by blanks, and double-quoted texts.
class LineTokens {
 public:
  explicit LineTokens(std::string_view line) : line_(line) {}

  // The next token, or nothing at the line's end or its comment.
  std::optional<Token> next() {
    while (position_ < line_.size() && isBlank(line_[position_])) ++position_;
    // The position stays on the '#', so further calls also give nothing.
    if (position_ == line_.size() || line_[position_] == '#') return std::nullopt;
    if (line_[position_] == '"') return readText();
    return readWord();
  }

 private:
  Token readWord() {
    // next() has ruled out a blank, '#' and the line's end here, so a word has at least one
    // character. A quote inside a word is an ordinary character.
    const std::size_t start = position_;
    while (position_ < line_.size() && !isBlank(line_[position_]) && line_[position_] != '#') ++position_;
    return Token{std::string(line_.substr(start, position_ - start)), false};
  }

  Token readText() {
    Token text{{}, true};
    ++position_;  // the opening quote
    while (position_ < line_.size() && line_[position_] != '"') {
      const bool escaped = line_[position_] == '\\' && position_ + 1 < line_.size() &&
                           (line_[position_ + 1] == '"' || line_[position_ + 1] == '\\');
      if (escaped) ++position_;
      text.text += line_[position_++];
    }
    if (position_ == line_.size()) throw LineFault{"the text has no closing quote"};
    ++position_;  // the closing quote
    return text;
  }

  std::string_view line_;
  std::size_t position_ = 0;
};

std::uint32_t tickOf(const Token& token) {
  const auto notDigit = [](char c) { return !isDigit(c); };
  if (token.quoted || token.text.empty() || std::any_of(token.text.begin(), token.text.end(), notDigit)) {
    throw LineFault{"expected a tick at the start of the line, found \"" + shownToken(token.text) + "\""};
  }
  // 64 bits leave room for one digit too many: the check after each digit keeps tick within 32
  // bits before the next multiplication, so even a very long number cannot wrap.
  std::uint64_t tick = 0;
  for (const char digit : token.text) {
    tick = tick * 10 + static_cast<std::uint64_t>(digit - '0');
    if (tick > std::numeric_limits<std::uint32_t>::max()) {
      throw LineFault{"tick " + shownToken(token.text) + " is too large"};
    }
  }
  return static_cast<std::uint32_t>(tick);
}

// F1..F12 in any letter case.
std::optional<Key> functionKeyNamed(std::string_view name) {
  // Refusing a leading 0 rules out both F0 and F01; two digits at most keep the number below 100.
  if (name.size() < 2 || name.size() > 3 || !equalsIgnoringCase(name.substr(0, 1), "f") || name[1] == '0')
    return std::nullopt;
  int number = 0;
  for (const char digit : name.substr(1)) {
    if (!isDigit(digit)) return std::nullopt;
    number = number * 10 + (digit - '0');
  }
  if (number > keys::kFunctionKeyCount) return std::nullopt;
  return keys::functionKey(number);
}

Key keyNamed(std::string_view name) {
  // Comes first so that a single character keeps its case: a and A are different keys, and F alone
  // is the letter.
  if (name.size() == 1 && isPrintable(name[0])) return keys::character(name[0]);
  if (const auto functionKey = functionKeyNamed(name)) return *functionKey;
  for (const NamedKey& named : kNamedKeys) {
    if (equalsIgnoringCase(name, named.name)) return named.key;
  }
  throw LineFault{"unknown key \"" + shownToken(name) + "\""};
}

void appendKeys(const Token& token, std::uint32_t tick, KeySchedule& schedule) {
  if (!token.quoted) {
    schedule.push_back({tick, keyNamed(token.text)});
    return;
  }
  if (token.text.empty()) throw LineFault{"the empty text \"\" types nothing"};
  // Keys are added as the text is walked, so those before a bad character are already in the
  // schedule when the fault is thrown.
  for (const char c : token.text) {
    if (!isPrintable(c)) throw LineFault{"the text holds a character that cannot be typed: " + shownByte(c)};
    schedule.push_back({tick, keys::character(c)});
  }
}

}  // namespace

// After a reason is returned, the schedule may still hold the first keys of the bad line, so
// reading should stop there, as parseKeySchedule does.
std::optional<std::string> KeyScheduleReader::addLine(std::string_view line) {
  try {
    LineTokens tokens(line);
    const std::optional<Token> first = tokens.next();
    if (!first) return std::nullopt;
    const std::uint32_t tick = tickOf(*first);
    // An equal tick is allowed: its keys follow those of the earlier line.
    if (previousTick_ && tick < *previousTick_) {
      throw LineFault{"tick " + std::to_string(tick) + " comes before tick " + std::to_string(*previousTick_) +
                      " of an earlier line"};
    }
    const std::size_t keysBefore = schedule_.size();
    while (const std::optional<Token> token = tokens.next()) appendKeys(*token, tick, schedule_);
    if (schedule_.size() == keysBefore) throw LineFault{"no keys after tick " + std::to_string(tick)};
    previousTick_ = tick;
    return std::nullopt;
  } catch (const LineFault& fault) {
    return fault.reason;
  }
}

std::variant<KeySchedule, KeyFileError> parseKeySchedule(std::string_view text) {
  KeyScheduleReader reader;
  std::size_t lineNumber = 1;
  while (true) {
    const std::size_t lineEnd = text.find('\n');
    if (std::optional<std::string> reason = reader.addLine(text.substr(0, lineEnd))) {
      return KeyFileError{lineNumber, std::move(*reason)};
    }
    // A text that ends in '\n' gets here with an empty last line, which adds nothing. Taking the
    // schedule moves it out of the reader.
    if (lineEnd == std::string_view::npos) return reader.takeSchedule();
    text.remove_prefix(lineEnd + 1);
    ++lineNumber;
  }
}

std::optional<std::uint32_t> parseTimeOfDay(std::string_view text) {
  // HH:MM:SS.cc: four numbers of two digits, each below its limit.
  constexpr std::array<std::uint32_t, 4> kLimits{24, 60, 60, 100};
  constexpr std::array<std::uint32_t, 4> kCentiseconds{kCentisecondsPerHour, 60 * kCentisecondsPerSecond,
                                                       kCentisecondsPerSecond, 1};
  constexpr std::string_view kSeparators = "::.";
  // Four pairs of digits and three separators; the exact length makes every index below valid.
  if (text.size() != 11) return std::nullopt;
  std::uint32_t centiseconds = 0;
  for (std::size_t part = 0; part < kLimits.size(); ++part) {
    const std::string_view digits = text.substr(part * 3, 2);
    if (!isDigit(digits[0]) || !isDigit(digits[1])) return std::nullopt;
    if (part < kSeparators.size() && text[part * 3 + 2] != kSeparators[part]) return std::nullopt;
    const auto value = static_cast<std::uint32_t>((digits[0] - '0') * 10 + (digits[1] - '0'));
    if (value >= kLimits[part]) return std::nullopt;
    // 12:34:56.78 adds 4320000, 204000, 5600 and 78 to give 4529678. The limits keep the sum at
    // 8639999 or less.
    centiseconds += value * kCentiseconds[part];
  }
  return centiseconds;
}

}  // namespace kestovan::replay
