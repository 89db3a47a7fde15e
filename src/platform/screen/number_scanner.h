#pragma once

#include <cstdint>
#include <string_view>

namespace kestovan {

// What a line typed at readNumberLine reads as.
struct TypedNumber {
  enum class Verdict : std::uint8_t { Number, Overflow, NotANumber };
  Verdict verdict = Verdict::NotANumber;
  float value = 0;
};

// Reads the line with the grammar of a typed number: blanks, a sign, digits
// with a decimal point, an exponent, blanks. A line of blanks alone is 0; a
// number beyond a single's range is an overflow.
TypedNumber scanTypedNumber(std::string_view line);

}  // namespace kestovan
