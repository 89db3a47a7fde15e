/*
 * Loads a whole key file, from a path or from a descriptor that is already open, and reports
 * failures as exceptions with a text ready to show. Blocks of bytes go straight to the schedule
 * reader, which finds the lines itself, so a line may span blocks. A file opened here by its path
 * is closed here; the standard input descriptor is left open.
 */
#include "platform/recording/key_file.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/ascii/ascii_text.h"
#include "platform/system/system_files.h"

namespace kestovan {

namespace {

constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;

// An open key file, read block by block.
class KeyFileBlocks {
 public:
  KeyFileBlocks(int descriptor, std::string shownName) : descriptor_(descriptor), shownName_(std::move(shownName)) {}

  // Good for one call: the reader keeps its state, and its schedule is moved out at the end.
  KeySchedule read() {
    std::array<char, kBlockBytes> block{};
    // A count of 0 is the end of the file; a failed read does not get here, as readBlock throws.
    while (const std::size_t count = readBlock(block)) {
      if (const std::optional<KeyFileError> error = reader_.addBytes(std::string_view(block.data(), count))) {
        refuse(*error);
      }
    }
    // The last line may have no line end, so it is parsed only now and can still be refused.
    auto result = reader_.finish();
    if (const auto* error = std::get_if<KeyFileError>(&result)) refuse(*error);
    return std::move(std::get<KeySchedule>(result));
  }

 private:
  std::size_t readBlock(std::array<char, kBlockBytes>& block) {
    std::ptrdiff_t count = 0;
    // A signal can break off a read before any byte came; that is no failure, so it is tried
    // again.
    do {
      count = readSome(descriptor_, block.data(), block.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0) throw KeyFileRefused("cannot read " + shownName_ + ": " + std::strerror(errno));
    bytesRead_ += static_cast<std::size_t>(count);
    // Counted as the bytes arrive, since a pipe has no size to ask for beforehand. Exactly the
    // largest size still passes.
    if (bytesRead_ > kLargestKeyFile) {
      throw KeyFileRefused("cannot read " + shownName_ + ": it is longer than " +
                           std::to_string(kLargestKeyFile >> 20) + " MB");
    }
    return static_cast<std::size_t>(count);
  }

  [[noreturn]] void refuse(const KeyFileError& error) const {
    throw KeyFileRefused(shownName_ + ":" + std::to_string(error.line) + ": " + error.reason);
  }

  int descriptor_;
  std::string shownName_;
  KeyScheduleReader reader_;
  std::size_t bytesRead_ = 0;
};

// Closes the key file however the reading ends.
class OpenedFile {
 public:
  explicit OpenedFile(const std::string& file) : descriptor_(openFile(pathFromText(file), OpenFor::Reading)) {
    if (descriptor_ < 0) {
      throw KeyFileRefused("cannot read " + shownText(file, Shown::Whole) + ": " + std::strerror(errno));
    }
  }
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;
  // Needs no check: when the constructor throws, the destructor does not run.
  ~OpenedFile() { closeFile(descriptor_); }

  int descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

}  // namespace

KeySchedule readKeyFile(const std::string& keyFile, int standardInput) {
  if (keyFile == kStandardStream) return KeyFileBlocks(standardInput, "standard input").read();
  // Named so that it stays open until the reading is over; KeyFileBlocks holds just the
  // descriptor's number.
  const OpenedFile file(keyFile);
  return KeyFileBlocks(file.descriptor(), shownText(keyFile, Shown::Whole)).read();
}

}  // namespace kestovan
