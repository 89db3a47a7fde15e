/*
 * Reads the start of a regular file into memory in one call and later splits those bytes into
 * lines. The reader opens the file without waiting, turns away what is not a regular file, then
 * fills a buffer one byte larger than the limit. Failures come back as text in the result. The
 * lines are views into the bytes of the same object, so it must outlive them and stay unchanged.
 */
#include "platform/files/small_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/ascii/ascii_text.h"
#include "platform/files/output_file.h"
#include "platform/system/system_files.h"

namespace kestovan {

namespace {

// Closes the file however the reading ends.
class OpenedForReading {
 public:
  // Never waits: a pipe in the file's place has no writer to wait for.
  explicit OpenedForReading(const std::filesystem::path& file)
      : descriptor_(openFile(file, OpenFor::ReadingWithoutWaiting)) {}
  OpenedForReading(const OpenedForReading&) = delete;
  OpenedForReading& operator=(const OpenedForReading&) = delete;
  ~OpenedForReading() {
    if (descriptor_ >= 0) closeFile(descriptor_);
  }
  int descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

}  // namespace

std::vector<std::string_view> SmallFile::lines() const {
  std::string_view rest = withoutByteOrderMark(bytes);
  // With no line end at all, npos + 1 wraps to 0 and nothing is left: of "ab\ncd" this keeps
  // "ab\n", of "abcd" nothing.
  if (cutShort) rest = rest.substr(0, rest.find_last_of('\n') + 1);
  std::vector<std::string_view> found;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    found.push_back(rest.substr(0, end));
    // The last line may lack its line end, so the step is held to what is left. A line end at the
    // very end adds no empty line.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return found;
}

SmallFile readSmallFile(const std::filesystem::path& file, std::size_t limit) {
  const OpenedForReading opened(file);
  if (opened.descriptor() < 0) {
    if (errno == ENOENT) return {};
    return {{}, false, std::strerror(errno)};
  }
  if (std::string problem = problemUnlessRegularFile(opened.descriptor()); !problem.empty()) {
    return {{}, false, std::move(problem)};
  }
  // One byte past the limit tells whether there is more.
  SmallFile read{std::string(limit + 1, '\0'), false, std::nullopt};
  std::size_t count = 0;
  while (count < read.bytes.size()) {
    const std::ptrdiff_t got = readSome(opened.descriptor(), read.bytes.data() + count, read.bytes.size() - count);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {{}, false, std::strerror(errno)};
    if (got == 0) break;
    count += static_cast<std::size_t>(got);
  }
  // With a limit of 4, a file of 4 bytes is whole; one of 5 fills the buffer, counts as cut short
  // and loses its fifth byte.
  read.cutShort = count > limit;
  read.bytes.resize(std::min(count, limit));
  return read;
}

}  // namespace kestovan
