/*
 * Checks the conversion between a time of day as text, hours to hundredths, and a count of
 * hundredths since midnight. A table row with a count is converted both ways; a row without one
 * must be refused.
 */
#include "platform/recording/time_of_day.h"

#include <gtest/gtest.h>

#include <ostream>

#include "support/case_name.h"

namespace kestovan {
namespace {

using testing::CaseName;

struct TimeCase {
  const char* name;
  const char* text;
  std::optional<std::uint32_t> centiseconds;
};
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

class TimeOfDayTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeOfDayTest, CountsHundredthsSinceMidnight) {
  EXPECT_EQ(parseTimeOfDay(GetParam().text), GetParam().centiseconds);
  // A refused text has no count to turn back into text.
  if (GetParam().centiseconds) {
    EXPECT_EQ(timeOfDayText(*GetParam().centiseconds), GetParam().text);
  }
}

// A day has 24 * 360000 = 8640000 hundredths, so the last is 8639999.
const TimeCase kTimes[] = {
    {"Midnight", "00:00:00.00", 0},
    {"EachPartItsOwn", "01:02:03.04", ((1u * 60 + 2) * 60 + 3) * 100 + 4},
    {"LastHundredth", "23:59:59.99", 8639999},
    {"HourTooLarge", "24:00:00.00", std::nullopt},
    {"SecondTooLarge", "12:00:60.00", std::nullopt},
    {"OneDigitHour", "1:02:03.045", std::nullopt},
    {"NoHundredths", "12:00:00", std::nullopt},
    {"WrongSeparator", "12.00:00.00", std::nullopt},
    {"Sign", "+1:00:00.00", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Times, TimeOfDayTest, ::testing::ValuesIn(kTimes), CaseName{});

}  // namespace
}  // namespace kestovan
