#pragma once

#include <filesystem>
#include <system_error>

namespace kestovan::testing {

// Files of the kinds that only some systems keep in their folders, for the
// tests that refuse them (special_files_posix.cpp, special_files_windows.cpp:
// one is built). Each says whether it made one: it cannot where the system
// has no such files or forbids this program to make them.

// A named pipe.
bool makePipe(const std::filesystem::path& file);
// A block device, like the system's first loop device (only root may).
bool makeBlockDevice(const std::filesystem::path& file);
// A symbolic link to `target`, which Windows lets only some users make.
inline bool makeLink(const std::filesystem::path& target, const std::filesystem::path& link) {
  std::error_code error;
  std::filesystem::create_symlink(target, link, error);
  return !error;
}

}  // namespace kestovan::testing
