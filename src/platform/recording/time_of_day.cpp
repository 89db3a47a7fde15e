/*
 * Converts between HH:MM:SS.cc and hundredths of a second since midnight, with one pair of tables
 * driving both directions, so that a changed entry alters reading and writing alike.
 */
#include "platform/recording/time_of_day.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/ascii/ascii_text.h"
#include "platform/screen/timer_ticks.h"

namespace kestovan {

namespace {

// Hours, minutes, seconds and hundredths: each below its limit, and worth
// this many hundredths.
constexpr std::array<std::uint32_t, 4> kLimits{24, 60, 60, 100};
constexpr std::array<std::uint32_t, 4> kCentiseconds{kCentisecondsPerHour, 60 * kCentisecondsPerSecond,
                                                     kCentisecondsPerSecond, 1};

}  // namespace

std::optional<std::uint32_t> parseTimeOfDay(std::string_view text) {
  // Four numbers of two digits each.
  constexpr std::string_view kSeparators = "::.";
  // Numbers start at 0, 3, 6 and 9 and separators lie at 2, 5 and 8: at this length every offset
  // is inside the text.
  if (text.size() != 11) return std::nullopt;
  std::uint32_t centiseconds = 0;
  for (std::size_t part = 0; part < kLimits.size(); ++part) {
    if (part < kSeparators.size() && text[part * 3 + 2] != kSeparators[part]) return std::nullopt;
    // 24:00:00.00 is refused, since hours stop at 23.
    const std::optional<std::uint32_t> value = parseWholeNumber(text.substr(part * 3, 2), 0, kLimits[part] - 1);
    if (!value) return std::nullopt;
    centiseconds += *value * kCentiseconds[part];
  }
  return centiseconds;
}

std::string timeOfDayText(std::uint32_t centiseconds) {
  std::array<std::uint32_t, 4> parts{};
  for (std::size_t part = 0; part < parts.size(); ++part) {
    // The division drops the smaller units and the remainder the larger: 4530 gives 45 seconds and
    // 30 hundredths.
    parts[part] = centiseconds / kCentiseconds[part] % kLimits[part];
  }
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%02u:%02u:%02u.%02u", parts[0], parts[1], parts[2], parts[3]);
  return text.data();
}

}  // namespace kestovan
