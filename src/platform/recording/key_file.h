#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/recording/key_schedule.h"
#include "platform/system/system_files.h"

namespace kestovan {

// A key file that cannot be read or holds a bad line; what() is the one line
// that names it and says why.
class KeyFileRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file name that stands for standard input, or, where a file is written,
// standard output.
inline constexpr std::string_view kStandardStream = "-";

// Far more than any game needs, and little enough to keep in memory.
inline constexpr std::size_t kLargestKeyFile = std::size_t{64} << 20;  // bytes

// The keys of a key file, "-" meaning the file open as the descriptor
// `standardInput`, read line by line within kLongestKeyFileLine a line and
// kLargestKeyFile in all. Throws KeyFileRefused with "FILE:LINE: reason" for
// a bad or too long line, or why the file cannot be read.
KeySchedule readKeyFile(const std::string& keyFile, int standardInput = kStandardInput);

}  // namespace kestovan
