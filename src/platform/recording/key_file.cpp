#include "platform/recording/key_file.h"

#include <fcntl.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/ascii/ascii_text.h"

namespace kestovan {

namespace {

constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;

std::string megabytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// An open key file, read block by block and handed on line by line.
class KeyFileLines {
 public:
  KeyFileLines(int descriptor, std::string shownName) : descriptor_(descriptor), shownName_(std::move(shownName)) {}

  KeySchedule read() {
    std::array<char, kBlockBytes> block{};
    while (const std::size_t count = readBlock(block)) {
      std::string_view bytes(block.data(), count);
      for (std::size_t lineEnd = bytes.find('\n'); lineEnd != std::string_view::npos; lineEnd = bytes.find('\n')) {
        extendLine(bytes.substr(0, lineEnd));
        endLine();
        bytes.remove_prefix(lineEnd + 1);
      }
      extendLine(bytes);
    }
    endLine();
    return reader_.takeSchedule();
  }

 private:
  std::size_t readBlock(std::array<char, kBlockBytes>& block) {
    ssize_t count = 0;
    do {
      count = ::read(descriptor_, block.data(), block.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0) throw KeyFileRefused("cannot read " + shownName_ + ": " + std::strerror(errno));
    bytesRead_ += static_cast<std::size_t>(count);
    if (bytesRead_ > kLargestKeyFile)
      throw KeyFileRefused("cannot read " + shownName_ + ": it is longer than " + megabytes(kLargestKeyFile));
    return static_cast<std::size_t>(count);
  }

  void extendLine(std::string_view bytes) {
    if (line_.size() + bytes.size() > kLongestKeyFileLine)
      failOnLine("the line is longer than " + megabytes(kLongestKeyFileLine));
    line_ += bytes;
  }

  void endLine() {
    if (std::optional<std::string> reason = reader_.addLine(line_)) failOnLine(*reason);
    line_.clear();
    ++lineNumber_;
  }

  [[noreturn]] void failOnLine(const std::string& reason) const {
    throw KeyFileRefused(shownName_ + ":" + std::to_string(lineNumber_) + ": " + reason);
  }

  int descriptor_;
  std::string shownName_;
  KeyScheduleReader reader_;
  std::string line_;
  std::size_t lineNumber_ = 1;
  std::size_t bytesRead_ = 0;
};

// Closes the key file however the reading ends.
class OpenedFile {
 public:
  explicit OpenedFile(const std::string& file) : descriptor_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (descriptor_ < 0) {
      throw KeyFileRefused("cannot read " + shownText(file, Shown::Whole) + ": " + std::strerror(errno));
    }
  }
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;
  ~OpenedFile() { ::close(descriptor_); }

  int descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

}  // namespace

KeySchedule readKeyFile(const std::string& keyFile, int standardInput) {
  if (keyFile == kStandardStream) return KeyFileLines(standardInput, "standard input").read();
  const OpenedFile file(keyFile);
  return KeyFileLines(file.descriptor(), shownText(keyFile, Shown::Whole)).read();
}

}  // namespace kestovan
