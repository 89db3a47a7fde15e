// The system's files on POSIX systems.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/system/system_files.h"

namespace kestovan {

namespace {

// The callers fill the status with stat or fstat, and stat follows symbolic links, so a link is
// reported as the kind of its target.
FileKind kindOf(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return FileKind::Regular;
  if (S_ISCHR(status.st_mode)) return FileKind::CharacterDevice;
  if (S_ISDIR(status.st_mode)) return FileKind::Folder;
  if (S_ISFIFO(status.st_mode)) return FileKind::Pipe;
  if (S_ISSOCK(status.st_mode)) return FileKind::Socket;
  if (S_ISBLK(status.st_mode)) return FileKind::BlockDevice;
  return FileKind::Other;
}

// An inode number is unique only within its device, so both are needed to tell whether two paths
// or descriptors lead to the same file.
FileIdentity identityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

int flagsFor(OpenFor purpose) {
  switch (purpose) {
    case OpenFor::Reading:
      return O_RDONLY;
    case OpenFor::ReadingWithoutWaiting:
      // Without O_NONBLOCK, opening a pipe that has no writer yet would block here;
      // waitForReadsAndWrites() takes the flag off again.
      return O_RDONLY | O_NONBLOCK;
    case OpenFor::WritingExisting:
      // There is no O_CREAT, so a missing file is an error, and a pipe without a reader fails at
      // once instead of blocking.
      return O_WRONLY | O_NONBLOCK;
    case OpenFor::WritingNew:
      // O_EXCL makes the open fail with EEXIST if the name is already there, even as a symbolic
      // link.
      return O_WRONLY | O_CREAT | O_EXCL;
    case OpenFor::ReadingAndWriting:
      // There is no O_TRUNC, so an existing file keeps its contents.
      return O_RDWR | O_CREAT;
  }
  return O_RDONLY;
}

}  // namespace

FileKind kindOfFile(const std::filesystem::path& file) {
  struct stat status {};
  // Any failure of stat gives Missing, not just an absent file; errno still holds the reason.
  if (::stat(file.c_str(), &status) != 0) return FileKind::Missing;
  return kindOf(status);
}

FileKind kindOfOpenFile(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return FileKind::Missing;
  return kindOf(status);
}

std::optional<FileIdentity> identityOfFile(const std::filesystem::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return std::nullopt;
  return identityOf(status);
}

std::optional<FileIdentity> identityOfOpenFile(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return std::nullopt;
  return identityOf(status);
}

int openFile(const std::filesystem::path& file, OpenFor purpose) {
  // O_CLOEXEC keeps the descriptor out of programs started by exec, and O_NOCTTY keeps a terminal
  // from becoming the controlling one. The mode counts only when a file is created, less the
  // umask: 0666 under 022 gives 0644.
  return ::open(file.c_str(), flagsFor(purpose) | O_CLOEXEC | O_NOCTTY, 0666);
}

int waitForReadsAndWrites(int descriptor) {
  const int flags = ::fcntl(descriptor, F_GETFL);
  // Only O_NONBLOCK is cleared; the other status flags are written back as read.
  if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
  return 0;
}

int closeFile(int descriptor) { return ::close(descriptor) == 0 ? 0 : errno; }

int duplicateFile(int descriptor) { return ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0); }

int duplicateOnto(int descriptor, int onto) { return ::dup2(descriptor, onto) >= 0 ? 0 : errno; }

std::ptrdiff_t readSome(int descriptor, char* into, std::size_t size) { return ::read(descriptor, into, size); }

std::ptrdiff_t writeSome(int descriptor, const char* from, std::size_t size) { return ::write(descriptor, from, size); }

int truncateFile(int descriptor, std::uint64_t bytes) {
  return ::ftruncate(descriptor, static_cast<off_t>(bytes)) == 0 ? 0 : errno;
}

int takePermissionsOf(const std::filesystem::path& file, int descriptor) {
  struct stat existing {};
  if (::stat(file.c_str(), &existing) != 0) return 0;
  // The mask drops the file type bits from the mode: 0100644 becomes 0644.
  return ::fchmod(descriptor, existing.st_mode & 07777) == 0 ? 0 : errno;
}

int replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int removeFile(const std::filesystem::path& file) { return ::unlink(file.c_str()) == 0 ? 0 : errno; }

Locked lockFile(int descriptor) {
  int result = 0;
  do {
    // LOCK_NB makes a held lock an immediate EWOULDBLOCK; only a call interrupted by a signal is
    // repeated.
    result = ::flock(descriptor, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return Locked::Yes;
  return errno == EWOULDBLOCK ? Locked::HeldElsewhere : Locked::Failed;
}

void unlockFile(int descriptor) { ::flock(descriptor, LOCK_UN); }

bool isOpen(int descriptor) { return ::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF; }

std::filesystem::path nullDevice() { return "/dev/null"; }

void keepStandardStreamsBinary() {}

const char* const kHomeVariable = "HOME";
const char* const kSettingsVariable = "XDG_CONFIG_HOME";

std::optional<std::filesystem::path> environmentPath(const char* variable) {
  const char* value = std::getenv(variable);
  // A variable set to nothing counts as unset, so no caller gets an empty path.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

}  // namespace kestovan
