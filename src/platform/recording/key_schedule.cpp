/*
 * Turns the text of a key file, given in pieces of any size, into a schedule of inputs with their
 * ticks, and writes single lines of the same form. Bytes are gathered into lines, lines are split
 * into tokens, and the tokens become either the start time or a tick with its keys. The helpers
 * throw a LineFault for a bad line; addBytes and finish catch it and add the line number. The
 * first error is kept, stops the parsing and is returned from then on.
 */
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

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

std::string lineTooLong() { return "the line is longer than " + std::to_string(kLongestKeyFileLine >> 20) + " MB"; }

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
    // A # also ends a word it directly follows: readWord stops there, and the next call returns
    // nothing here.
    if (position_ == line_.size() || line_[position_] == '#') return std::nullopt;
    if (line_[position_] == '"') return readText();
    return readWord();
  }

 private:
  Token readWord() {
    // The word has at least one character, as next() has ruled out a blank, a # and the line's end
    // here. A quote inside a word is an ordinary character.
    const std::size_t start = position_;
    while (position_ < line_.size() && !isBlank(line_[position_]) && line_[position_] != '#') ++position_;
    return Token{std::string(line_.substr(start, position_ - start)), false};
  }

  Token readText() {
    Token text{{}, true};
    ++position_;  // the opening quote
    while (position_ < line_.size() && line_[position_] != '"') {
      // A backslash escapes just a quote or another backslash and otherwise stands for itself, so
      // a backslash before an n gives both characters.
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
  // With the digits checked first, parseWholeNumber can fail only on the size, and the two faults
  // get their own messages.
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
  // Each character is a key of its own at the same tick, in the order of the text. Keys added
  // before a bad character stay in the schedule, but the error then keeps finish from returning
  // it.
  for (const char c : token.text) {
    if (!isPrintableAscii(c)) throw LineFault{"the text holds a character that cannot be typed: " + shownByte(c)};
    inputs.push_back({tick, Input{InputKind::Key, keys::character(c)}});
  }
}

bool isStartLine(std::string_view line) {
  // An unclosed quote at the start of a line already throws here, before readLine splits the line
  // itself.
  const std::optional<Token> first = LineTokens(line).next();
  return first && !first->quoted && equalsIgnoringCase(first->text, kStartWord);
}

}  // namespace

std::optional<KeyFileError> KeyScheduleReader::addBytes(std::string_view bytes) {
  // A CR that ended the previous piece may have its LF at the head of this one; the two are one
  // line end. An empty piece settles nothing and leaves the flag set.
  if (afterCarriageReturn_ && !bytes.empty()) {
    afterCarriageReturn_ = false;
    if (bytes.front() == '\n') bytes.remove_prefix(1);
  }
  try {
    while (!error_) {
      const auto end = std::find_if(bytes.begin(), bytes.end(), isLineEnd);
      if (end == bytes.end()) {
        // The line goes on in the next piece, or ends in finish.
        extendLine(bytes);
        break;
      }
      const auto length = static_cast<std::size_t>(end - bytes.begin());
      // A line whole within one piece is read where it lies, not copied.
      if (line_.empty()) {
        if (length > kLongestKeyFileLine) throw LineFault{lineTooLong()};
        endLine(bytes.substr(0, length));
      } else {
        extendLine(bytes.substr(0, length));
        endLine(line_);
      }
      const bool carriageReturn = *end == '\r';
      bytes.remove_prefix(length + 1);
      // Whether an LF follows shows only in the next piece.
      if (carriageReturn && bytes.empty()) afterCarriageReturn_ = true;
      if (carriageReturn && bytes.starts_with('\n')) bytes.remove_prefix(1);
    }
  } catch (const LineFault& fault) {
    // The number is still that of the bad line, as endLine raises it only after readLine has
    // returned.
    error_ = KeyFileError{lineNumber_, fault.reason};
  }
  return error_;
}

std::variant<KeySchedule, KeyFileError> KeyScheduleReader::finish() {
  if (!error_) {
    try {
      // What follows the last line end; when that is empty, it reads as a blank line and adds
      // nothing.
      endLine(line_);
    } catch (const LineFault& fault) {
      error_ = KeyFileError{lineNumber_, fault.reason};
    }
  }
  if (error_) return *error_;
  // Moves the schedule out, so the reader is spent after this.
  return std::move(schedule_);
}

void KeyScheduleReader::extendLine(std::string_view bytes) {
  // Checked before the bytes are added, so the kept line does not grow past the limit.
  if (line_.size() + bytes.size() > kLongestKeyFileLine) throw LineFault{lineTooLong()};
  line_ += bytes;
}

void KeyScheduleReader::endLine(std::string_view line) {
  // The mark is looked for in the whole first line, because its bytes may come in different
  // pieces.
  readLine(lineNumber_ == 1 ? withoutByteOrderMark(line) : line);
  // Cleared only after the reading, since `line` may be a view of line_ itself.
  line_.clear();
  ++lineNumber_;
}

void KeyScheduleReader::readLine(std::string_view line) {
  if (isStartLine(line)) {
    readStart(line);
    return;
  }
  LineTokens tokens(line);
  const std::optional<Token> first = tokens.next();
  if (!first) return;
  const std::uint32_t tick = tickOf(*first);
  // Equal ticks pass, so the keys of one tick may be spread over several lines: 5, 5, 8 is in
  // order, 5, 8, 7 is not.
  if (previousTick_ && tick < *previousTick_) {
    throw LineFault{"tick " + std::to_string(tick) + " comes before tick " + std::to_string(*previousTick_) +
                    " of an earlier line"};
  }
  const std::size_t inputsBefore = schedule_.inputs.size();
  while (const std::optional<Token> token = tokens.next()) appendInputs(*token, tick, schedule_.inputs);
  // The size is unchanged only when the line held a tick alone, as a bad or empty token has thrown
  // by now.
  if (schedule_.inputs.size() == inputsBefore) throw LineFault{"no keys after tick " + std::to_string(tick)};
  previousTick_ = tick;
}

void KeyScheduleReader::readStart(std::string_view line) {
  if (schedule_.startCentiseconds) throw LineFault{"the start is given twice"};
  // Set by the first line with keys, so blank lines and comments may stand before the start.
  if (previousTick_) throw LineFault{"the start must come before the keys"};
  LineTokens tokens(line);
  tokens.next();  // the word itself
  const std::optional<Token> time = tokens.next();
  if (!time) throw LineFault{"the start needs a time of day HH:MM:SS.cc"};
  // A quoted time is refused like a malformed one.
  const std::optional<std::uint32_t> centiseconds = time->quoted ? std::nullopt : parseTimeOfDay(time->text);
  if (!centiseconds) throw LineFault{"the start wants a time of day HH:MM:SS.cc, not " + quotedText(time->text)};
  if (const std::optional<Token> more = tokens.next()) {
    throw LineFault{"unexpected " + quotedText(more->text) + " after the start"};
  }
  schedule_.startCentiseconds = centiseconds;
}

std::variant<KeySchedule, KeyFileError> parseKeySchedule(std::string_view text) {
  KeyScheduleReader reader;
  // The text goes in as a single piece; a last line without a line end is left to finish.
  if (std::optional<KeyFileError> error = reader.addBytes(text)) return std::move(*error);
  return reader.finish();
}

std::string startLine(std::uint32_t startTicks) {
  return std::string(kStartWord) + " " + timeOfDayText(centisecondsAtTick(startTicks));
}

// Adds no line end. Enter at tick 5 gives "5 Enter", which readLine takes back.
std::string inputLine(const ScheduledInput& scheduled) {
  return std::to_string(scheduled.tick) + " " + inputToken(scheduled.input);
}

}  // namespace kestovan
