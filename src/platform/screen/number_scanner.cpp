#include "platform/screen/number_scanner.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/ascii/ascii_text.h"

namespace kestovan {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Reads the line left to right with the grammar of a typed number: blanks,
// a sign, digits with a decimal point, an exponent, blanks.
class NumberScanner {
 public:
  explicit NumberScanner(std::string_view line) : line_(line) {}

  TypedNumber read() {
    skipBlanks();
    if (at_ == line_.size()) return {TypedNumber::Verdict::Number, 0.0f};
    const std::size_t numberStart = at_;
    if (peek() == '+' || peek() == '-') ++at_;
    if (!scanMantissa() || !scanExponent()) return {};
    const std::size_t numberEnd = at_;
    skipBlanks();
    if (at_ != line_.size()) return {};
    return valueOf(line_.substr(numberStart, numberEnd - numberStart));
  }

 private:
  char peek() const { return at_ < line_.size() ? line_[at_] : '\0'; }
  void skipBlanks() {
    while (isBlank(peek())) ++at_;
  }
  std::size_t skipDigits() {
    const std::size_t start = at_;
    while (isAsciiDigit(peek())) ++at_;
    return at_ - start;
  }

  // Digits with an optional decimal point among them; at least one digit.
  bool scanMantissa() {
    std::size_t digits = skipDigits();
    if (peek() == '.') {
      ++at_;
      digits += skipDigits();
    }
    return digits > 0;
  }

  // Nothing, or "E" (or "e"), an optional sign and at least one digit.
  bool scanExponent() {
    if (peek() != 'E' && peek() != 'e') return true;
    ++at_;
    if (peek() == '+' || peek() == '-') ++at_;
    return skipDigits() > 0;
  }

  // The number already has the grammar strtof reads (in the C locale, which
  // the program never changes): beyond a single's range it gives infinity,
  // below it 0.
  static TypedNumber valueOf(std::string_view number) {
    const float value = std::strtof(std::string(number).c_str(), nullptr);
    if (std::isinf(value)) return {TypedNumber::Verdict::Overflow, 0.0f};
    return {TypedNumber::Verdict::Number, value};
  }

  std::string_view line_;
  std::size_t at_ = 0;
};

}  // namespace

TypedNumber scanTypedNumber(std::string_view line) { return NumberScanner(line).read(); }

}  // namespace kestovan
