#include "platform/recording/key_schedule.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/ascii/ascii_text.h"
#include "platform/recording/key_names.h"
#include "platform/recording/time_of_day.h"
#include "platform/screen/keys.h"
#include "platform/screen/timer_ticks.h"

namespace kestovan {

namespace {

constexpr std::string_view kStartWord = "start";

// A bad line, caught where the line number is known.
struct LineFault {
  std::string reason;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

struct Token {
  std::string text;
  bool quoted = false;
};

// The tokens of one line: words separated by blanks, and double-quoted texts.
class LineTokens {
 public:
  explicit LineTokens(std::string_view line) : line_(line) {}

  // The next token, or nothing at the line's end or its comment.
  std::optional<Token> next() {
    while (position_ < line_.size() && isBlank(line_[position_])) ++position_;
    if (position_ == line_.size() || line_[position_] == '#') return std::nullopt;
    if (line_[position_] == '"') return readText();
    return readWord();
  }

 private:
  Token readWord() {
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
  if (token.quoted || token.text.empty() || !std::all_of(token.text.begin(), token.text.end(), isAsciiDigit)) {
    throw LineFault{"expected a tick at the start of the line, found " + quotedText(token.text)};
  }
  const std::optional<std::uint32_t> tick = parseWholeNumber(token.text, 0, kLatestKeyTick);
  if (!tick) {
    throw LineFault{"tick " + shownText(token.text) + " is later than a day of ticks (" +
                    std::to_string(kLatestKeyTick) + ")"};
  }
  return *tick;
}

void appendInputs(const Token& token, std::uint32_t tick, CompactInputs& inputs) {
  if (!token.quoted) {
    const std::optional<Input> input = inputNamed(token.text);
    if (!input) throw LineFault{"unknown key " + quotedText(token.text)};
    inputs.push_back({tick, *input});
    return;
  }
  if (token.text.empty()) throw LineFault{"the empty text \"\" types nothing"};
  for (const char c : token.text) {
    if (!isPrintableAscii(c)) throw LineFault{"the text holds a character that cannot be typed: " + shownByte(c)};
    inputs.push_back({tick, Input{InputKind::Key, keys::character(c)}});
  }
}

bool isStartLine(std::string_view line) {
  const std::optional<Token> first = LineTokens(line).next();
  return first && !first->quoted && equalsIgnoringCase(first->text, kStartWord);
}

}  // namespace

std::optional<std::string> KeyScheduleReader::addLine(std::string_view line) {
  if (std::exchange(firstLine_, false)) line = withoutByteOrderMark(line);
  try {
    if (isStartLine(line)) {
      readStart(line);
      return std::nullopt;
    }
    LineTokens tokens(line);
    const std::optional<Token> first = tokens.next();
    if (!first) return std::nullopt;
    const std::uint32_t tick = tickOf(*first);
    if (previousTick_ && tick < *previousTick_) {
      throw LineFault{"tick " + std::to_string(tick) + " comes before tick " + std::to_string(*previousTick_) +
                      " of an earlier line"};
    }
    const std::size_t inputsBefore = schedule_.inputs.size();
    while (const std::optional<Token> token = tokens.next()) appendInputs(*token, tick, schedule_.inputs);
    if (schedule_.inputs.size() == inputsBefore) throw LineFault{"no keys after tick " + std::to_string(tick)};
    previousTick_ = tick;
    return std::nullopt;
  } catch (const LineFault& fault) {
    return fault.reason;
  }
}

void KeyScheduleReader::readStart(std::string_view line) {
  if (schedule_.startCentiseconds) throw LineFault{"the start is given twice"};
  if (previousTick_) throw LineFault{"the start must come before the keys"};
  LineTokens tokens(line);
  tokens.next();  // the word itself
  const std::optional<Token> time = tokens.next();
  if (!time) throw LineFault{"the start needs a time of day HH:MM:SS.cc"};
  const std::optional<std::uint32_t> centiseconds = time->quoted ? std::nullopt : parseTimeOfDay(time->text);
  if (!centiseconds) throw LineFault{"the start wants a time of day HH:MM:SS.cc, not " + quotedText(time->text)};
  if (const std::optional<Token> more = tokens.next()) {
    throw LineFault{"unexpected " + quotedText(more->text) + " after the start"};
  }
  schedule_.startCentiseconds = centiseconds;
}

std::variant<KeySchedule, KeyFileError> parseKeySchedule(std::string_view text) {
  KeyScheduleReader reader;
  std::size_t lineNumber = 1;
  while (true) {
    const std::size_t lineEnd = text.find('\n');
    if (std::optional<std::string> reason = reader.addLine(text.substr(0, lineEnd))) {
      return KeyFileError{lineNumber, std::move(*reason)};
    }
    if (lineEnd == std::string_view::npos) return reader.takeSchedule();
    text.remove_prefix(lineEnd + 1);
    ++lineNumber;
  }
}

std::string startLine(std::uint32_t startTicks) {
  return std::string(kStartWord) + " " + timeOfDayText(centisecondsAtTick(startTicks));
}

std::string inputLine(const ScheduledInput& scheduled) {
  return std::to_string(scheduled.tick) + " " + inputToken(scheduled.input);
}

}  // namespace kestovan
