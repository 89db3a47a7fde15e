#pragma once

#include <unistd.h>

#include <cstddef>
#include <string>

#include "tools/replay/key_schedule.h"

namespace kestovan::replay {

// Far more than any game needs, and little enough to keep in memory.
inline constexpr std::size_t kLongestKeyFileLine = std::size_t{1} << 20;  // bytes, the line end not counted
inline constexpr std::size_t kLargestKeyFile = std::size_t{64} << 20;     // bytes

// The keys of a key file, "-" meaning the file open as the descriptor
// `standardInput`, read line by line within the limits above. Throws
// ReplayError with "FILE:LINE: reason" for a bad or too long line, or why
// the file cannot be read.
KeySchedule readKeyFile(const std::string& keyFile, int standardInput = STDIN_FILENO);

}  // namespace kestovan::replay
