#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestovan {

// A small text file that a person keeps: settings, the desktop's list of
// folders.
struct SmallFile {
  std::string bytes;                      // its first bytes, up to the limit it was read with
  bool cutShort = false;                  // whether it goes on beyond them
  std::optional<std::string> unreadable;  // why it is there but cannot be read ("it is a pipe")

  // Its lines without their line ends (LF) and without the byte-order mark
  // it may start with; of a file cut short, only the whole lines.
  std::vector<std::string_view> lines() const;
};

// Reads at most `limit` bytes of `file`, a regular file, never waiting: a
// pipe, a device or a folder in its place is not read but told as
// unreadable, and a missing file reads as empty.
SmallFile readSmallFile(const std::filesystem::path& file, std::size_t limit);

}  // namespace kestovan
