#pragma once

#include <cstdint>

namespace kestovan::testing {

// While the guard lives, the process's files may grow only this far, as on a
// disk that is full: a write past it fails with EFBIG ("File too large")
// instead of stopping the process. Windows sets no such limit: there
// holds() is false and nothing is limited (special_files_*.cpp).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes);
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit();

  bool holds() const { return holds_; }

 private:
  bool holds_ = false;
  std::uint64_t previous_ = 0;
  std::uint64_t previousMaximum_ = 0;
  void (*previousSignal_)(int) = nullptr;
};

}  // namespace kestovan::testing
