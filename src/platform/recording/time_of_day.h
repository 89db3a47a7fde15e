#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestovan {

// HH:MM:SS.cc in hundredths of a second since midnight, or nothing when the
// text is no such time of day.
std::optional<std::uint32_t> parseTimeOfDay(std::string_view text);

// A time of day below 24 hours, in hundredths of a second since midnight, as
// HH:MM:SS.cc.
std::string timeOfDayText(std::uint32_t centiseconds);

}  // namespace kestovan
