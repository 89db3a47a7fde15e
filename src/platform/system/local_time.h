#pragma once

#include <ctime>

namespace kestovan {

// The local time of day and date at a moment, as the system's time zone has
// it (localtime_r on POSIX systems, localtime_s on Windows: local_time_*.cpp,
// one built); a moment the system cannot convert gives midnight of
// 1 January 1900, all fields 0.
std::tm localTimeAt(std::time_t moment);

}  // namespace kestovan
