#include "platform/files/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/ascii/ascii_text.h"

namespace kestovan {

namespace {

constexpr std::size_t kBufferBytes = std::size_t{64} * 1024;
// Tries at a free name for the new file before giving up.
constexpr int kNameAttempts = 100;
// Links followed to the file they name before giving up, as the system does.
constexpr int kLongestLinkChain = 40;

std::string cannotWrite(const std::string& name, std::string_view reason) {
  return "cannot write " + shownText(name, Shown::Whole) + ": " + std::string(reason);
}

[[noreturn]] void failWithErrno(const std::string& name, int error) {
  throw FileWriteError(cannotWrite(name, std::strerror(error)));
}

// What the thing at `status` is, when it can hold no output.
const char* kindOf(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return "a folder";
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return "a device";
  if (S_ISFIFO(status.st_mode)) return "a pipe";
  if (S_ISSOCK(status.st_mode)) return "a socket";
  return "not a regular file";
}

bool holdsOutput(const struct stat& status) { return S_ISREG(status.st_mode) || S_ISCHR(status.st_mode); }

// The file that a write to `target` means: the one a link names, followed
// through every link, whether it exists yet or not.
std::filesystem::path fileBehind(const std::filesystem::path& target) {
  std::filesystem::path file = target;
  std::error_code error;
  for (int link = 0; link < kLongestLinkChain && std::filesystem::is_symlink(file, error); ++link) {
    const std::filesystem::path named = std::filesystem::read_symlink(file, error);
    if (error) break;
    file = named.is_absolute() ? named : file.parent_path() / named;
  }
  return file;
}

// ".kestovan-xxxxxxxx" beside the file: hidden, short whatever the file's
// name, and never one of the program's own output names.
std::filesystem::path temporaryBeside(const std::filesystem::path& file, std::uint32_t salt) {
  std::array<char, 20> name{};
  std::snprintf(name.data(), name.size(), ".kestovan-%08x", salt);
  return file.parent_path() / name.data();
}

// What keeps a file just opened for writing from being written as it is, or
// "": it must be a regular file or a character device, written without
// O_NONBLOCK.
std::string problemWithOpenedFile(int descriptor, bool& device) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return std::strerror(errno);
  if (!holdsOutput(status)) return std::string("it is ") + kindOf(status);
  device = S_ISCHR(status.st_mode);
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) return std::strerror(errno);
  return {};
}

bool isCharacterDevice(const std::filesystem::path& file) {
  struct stat status {};
  return ::stat(file.c_str(), &status) == 0 && S_ISCHR(status.st_mode);
}

// A new file for the lines of `name` that its name no longer leads to:
// "game-kept.keys" beside "game.keys", else "game-kept-2.keys", and so on,
// never a file that is there already. Its descriptor and `keptName`, or -1
// and errno.
int makeKeptFileBeside(const std::string& name, std::string& keptName) {
  const std::filesystem::path path(name);
  const std::string stem = (path.parent_path() / path.stem()).string();
  const std::string extension = path.extension().string();
  for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
    keptName = stem + "-kept";
    if (attempt > 1) keptName += "-" + std::to_string(attempt);
    keptName += extension;
    const int kept = ::open(keptName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (kept >= 0 || errno != EEXIST) return kept;
  }
  return -1;
}

[[noreturn]] void failAsLost(const std::string& name, int error) {
  throw FileWriteError(
      cannotWrite(name, std::string("it was removed or replaced while written, and no file beside it could be made: ") +
                            std::strerror(error)));
}

}  // namespace

std::string problemUnlessRegularFile(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return std::strerror(errno);
  if (!S_ISREG(status.st_mode)) return std::string("it is ") + kindOf(status);
  return {};
}

void refuseUnlessOutputPlace(const std::filesystem::path& target) {
  struct stat status {};
  // What cannot be looked at is left to the opening, which says why.
  if (::stat(target.c_str(), &status) != 0 || holdsOutput(status)) return;
  throw FileWriteError(cannotWrite(target.string(), std::string("it is ") + kindOf(status)));
}

OutputFile::DescriptorBuffer::DescriptorBuffer() : buffer_(kBufferBytes) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool OutputFile::DescriptorBuffer::flush() {
  if (error_ == 0 && pptr() != pbase()) {
    error_ = writeToDescriptor(descriptor_, std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return error_ == 0;
}

OutputFile::DescriptorBuffer::int_type OutputFile::DescriptorBuffer::overflow(int_type c) {
  if (!flush()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

OutputFile::OutputFile(const std::filesystem::path& target) : name_(target.string()), target_(fileBehind(target)) {
  refuseUnlessOutputPlace(target);
  ownsDescriptor_ = true;
  if (isCharacterDevice(target_)) {
    openDevice();
  } else {
    openTemporary();
  }
  buffer_.attach(descriptor_);
}

void OutputFile::openDevice() {
  descriptor_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor_ < 0) failWithErrno(name_, errno);
  bool device = false;
  if (const std::string problem = problemWithOpenedFile(descriptor_, device); !problem.empty() || !device) {
    ::close(descriptor_);
    descriptor_ = -1;
    throw FileWriteError(cannotWrite(name_, problem.empty() ? "it is no longer a device" : problem));
  }
}

void OutputFile::openTemporary() {
  std::random_device random;
  for (int attempt = 0; attempt < kNameAttempts && descriptor_ < 0; ++attempt) {
    temporary_ = temporaryBeside(target_, random());
    // Made new, so nothing else is ever written through; the umask applies.
    descriptor_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor_ < 0 && errno != EEXIST) failWithErrno(name_, errno);
  }
  if (descriptor_ < 0) failWithErrno(name_, EEXIST);
  struct stat existing {};
  if (::stat(target_.c_str(), &existing) == 0 && ::fchmod(descriptor_, existing.st_mode & 07777) != 0) {
    const int error = errno;
    ::close(descriptor_);
    ::unlink(temporary_.c_str());
    descriptor_ = -1;
    failWithErrno(name_, error);
  }
}

OutputFile::OutputFile(StandardOutput) : name_("standard output"), descriptor_(STDOUT_FILENO) {
  buffer_.attach(descriptor_);
}

OutputFile::~OutputFile() {
  if (ownsDescriptor_ && descriptor_ >= 0) ::close(descriptor_);
  if (!temporary_.empty() && !committed_) ::unlink(temporary_.c_str());
}

void OutputFile::close() {
  if (descriptor_ < 0) return;
  buffer_.flush();
  int error = buffer_.error();
  if (ownsDescriptor_) {
    if (::close(descriptor_) != 0 && error == 0) error = errno;
  }
  descriptor_ = -1;
  if (error != 0) failWithErrno(name_, error);
}

void OutputFile::commit() {
  close();
  if (temporary_.empty() || committed_) return;
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) failWithErrno(name_, errno);
  committed_ = true;
}

void OutputFile::fail(std::string_view reason) const {
  if (buffer_.error() != 0) failWithErrno(name_, buffer_.error());
  throw FileWriteError(cannotWrite(name_, reason));
}

void writeWholeFile(const std::filesystem::path& target, std::string_view bytes) {
  OutputFile file(target);
  file.stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.commit();
}

LineByLineFile::LineByLineFile(const std::filesystem::path& target)
    : name_(target.string()), target_(fileBehind(target)) {
  refuseUnlessOutputPlace(target);
  descriptor_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  made_ = descriptor_ >= 0;
  // Whatever took the target's place since it was looked at is not waited
  // for (a pipe without a reader) and not written.
  if (!made_ && errno == EEXIST) descriptor_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor_ < 0) failWithErrno(name_, errno);
  std::string problem = problemWithOpenedFile(descriptor_, device_);
  // A second writer is refused before it changes anything; the file stays
  // the first one's, even if this one made it.
  if (problem.empty() && !device_ && ::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
    problem = errno == EWOULDBLOCK ? "another program is writing it" : std::strerror(errno);
    made_ = false;
  }
  if (!problem.empty()) {
    ::close(descriptor_);
    if (made_) ::unlink(target_.c_str());
    throw FileWriteError(cannotWrite(name_, problem));
  }
}

LineByLineFile::LineByLineFile(StandardOutput)
    : name_("standard output"), descriptor_(STDOUT_FILENO), device_(true), standardOutput_(true) {
  struct stat status {};
  if (::fstat(descriptor_, &status) == 0 && S_ISREG(status.st_mode) && ::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
    throw FileWriteError(
        cannotWrite(name_, errno == EWOULDBLOCK ? "another program is writing it" : std::strerror(errno)));
  }
}

LineByLineFile::~LineByLineFile() {
  // Standard output stays open, and the shell may keep it: its lock goes.
  if (standardOutput_) {
    ::flock(descriptor_, LOCK_UN);
    return;
  }
  if (made_ && lines_.empty() && nameLeadsToTheFile()) ::unlink(target_.c_str());
  if (descriptor_ >= 0) ::close(descriptor_);
}

void LineByLineFile::start() {
  if (!device_ && ::ftruncate(descriptor_, 0) != 0) failWithErrno(name_, errno);
  lines_.clear();
}

void LineByLineFile::writeLine(std::string_view line) {
  const std::string whole = std::string(line) + '\n';
  if (const int error = writeToDescriptor(descriptor_, whole)) {
    // The part of the line that was written goes again.
    if (!device_ && ::ftruncate(descriptor_, static_cast<off_t>(lines_.size())) != 0) failWithErrno(name_, errno);
    failWithErrno(name_, error);
  }
  lines_ += whole;
  if (!device_ && !keptIn_ && !nameLeadsToTheFile()) keepBeside();
}

bool LineByLineFile::nameLeadsToTheFile() const {
  struct stat named {};
  struct stat written {};
  return ::stat(name_.c_str(), &named) == 0 && ::fstat(descriptor_, &written) == 0 && named.st_dev == written.st_dev &&
         named.st_ino == written.st_ino;
}

void LineByLineFile::keepBeside() {
  std::string keptName;
  const int kept = makeKeptFileBeside(name_, keptName);
  if (kept < 0) failAsLost(name_, errno);
  if (const int error = writeToDescriptor(kept, lines_)) {
    ::close(kept);
    ::unlink(keptName.c_str());
    failAsLost(name_, error);
  }
  ::flock(kept, LOCK_EX | LOCK_NB);  // made new: nobody else holds it
  ::close(descriptor_);
  descriptor_ = kept;
  target_ = keptName;
  made_ = true;
  keptIn_ = keptName;
}

bool namesStandardOutput(const std::filesystem::path& path) {
  struct stat output {};
  struct stat named {};
  return ::fstat(STDOUT_FILENO, &output) == 0 && ::stat(path.c_str(), &named) == 0 && named.st_dev == output.st_dev &&
         named.st_ino == output.st_ino;
}

int writeToDescriptor(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

bool holdPlaceIfClosed(int descriptor) {
  if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) return false;
  ::open("/dev/null", O_RDWR);  // the lowest free descriptor, this one
  return true;
}

}  // namespace kestovan
