// The system's files on Windows, through the C library's descriptors and,
// where it has no call of its own, the handles beneath them.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/system/system_files.h"

namespace kestovan {

namespace {

// NOLINTNEXTLINE(performance-no-int-to-ptr): the C library hands the handle out as an integer
HANDLE handleOf(int descriptor) { return reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor)); }

// The errno that comes nearest a failure that Windows reported.
int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return EEXIST;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_DIRECTORY:
      return EISDIR;
    default:
      return EIO;
  }
}

// Only the files on a disk have one.
std::optional<FileIdentity> identityOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
      GetFileInformationByHandle(handle, &information) == 0) {
    return std::nullopt;
  }
  return FileIdentity{information.dwVolumeSerialNumber,
                      (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

int flagsFor(OpenFor purpose) {
  switch (purpose) {
    case OpenFor::Reading:
    case OpenFor::ReadingWithoutWaiting:
      return _O_RDONLY;
    case OpenFor::WritingExisting:
      return _O_WRONLY;
    case OpenFor::WritingNew:
      return _O_WRONLY | _O_CREAT | _O_EXCL;
    case OpenFor::ReadingAndWriting:
      return _O_RDWR | _O_CREAT;
  }
  return _O_RDONLY;
}

// The lock covers a byte far past any end of file: Windows keeps every
// program from reading and writing the bytes under a lock, and the lock
// only has to keep out other lockers.
constexpr DWORD kLockedByteLow = 0xFFFFFFFF;
constexpr DWORD kLockedByteHigh = 0x7FFFFFFF;

// Opened to be looked at only, a folder as well as a file.
HANDLE openToLookAt(const std::filesystem::path& file) {
  return CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

FileKind kindOf(HANDLE handle) {
  switch (GetFileType(handle)) {
    case FILE_TYPE_CHAR:
      return FileKind::CharacterDevice;
    case FILE_TYPE_PIPE:
      return FileKind::Pipe;
    case FILE_TYPE_DISK: {
      BY_HANDLE_FILE_INFORMATION information{};
      if (GetFileInformationByHandle(handle, &information) == 0) {
        errno = errnoOf(GetLastError());
        return FileKind::Missing;
      }
      return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::Folder : FileKind::Regular;
    }
    default:
      return FileKind::Other;
  }
}

}  // namespace

FileKind kindOfFile(const std::filesystem::path& file) {
  const HANDLE handle = openToLookAt(file);
  if (handle == INVALID_HANDLE_VALUE) return FileKind::Missing;
  const FileKind kind = kindOf(handle);
  CloseHandle(handle);
  return kind;
}

FileKind kindOfOpenFile(int descriptor) {
  const HANDLE handle = handleOf(descriptor);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return FileKind::Missing;
  }
  return kindOf(handle);
}

std::optional<FileIdentity> identityOfFile(const std::filesystem::path& file) {
  const HANDLE handle = openToLookAt(file);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<FileIdentity> identity = identityOf(handle);
  CloseHandle(handle);
  return identity;
}

std::optional<FileIdentity> identityOfOpenFile(int descriptor) { return identityOf(handleOf(descriptor)); }

int openFile(const std::filesystem::path& file, OpenFor purpose) {
  return ::_wopen(file.c_str(), flagsFor(purpose) | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

// Windows opens no file so as not to wait.
int waitForReadsAndWrites(int /*descriptor*/) { return 0; }

int closeFile(int descriptor) { return ::_close(descriptor) == 0 ? 0 : errno; }

int duplicateFile(int descriptor) { return ::_dup(descriptor); }

int duplicateOnto(int descriptor, int onto) { return ::_dup2(descriptor, onto) == 0 ? 0 : errno; }

std::ptrdiff_t readSome(int descriptor, char* into, std::size_t size) {
  return ::_read(descriptor, into, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

std::ptrdiff_t writeSome(int descriptor, const char* from, std::size_t size) {
  return ::_write(descriptor, from, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

int truncateFile(int descriptor, std::uint64_t bytes) { return ::_chsize_s(descriptor, static_cast<long long>(bytes)); }

// A file's read-only mark is the only permission Windows keeps with it, and
// a file that has it cannot be replaced anyway.
int takePermissionsOf(const std::filesystem::path& /*file*/, int /*descriptor*/) { return 0; }

// rename() there refuses to replace a file that exists.
int replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) return 0;
  return errnoOf(GetLastError());
}

int removeFile(const std::filesystem::path& file) { return ::_wunlink(file.c_str()) == 0 ? 0 : errno; }

Locked lockFile(int descriptor) {
  const HANDLE handle = handleOf(descriptor);
  OVERLAPPED where{};
  where.Offset = kLockedByteLow;
  where.OffsetHigh = kLockedByteHigh;
  constexpr DWORD kFlags = LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY;
  if (handle != INVALID_HANDLE_VALUE && LockFileEx(handle, kFlags, 0, 1, 0, &where) != 0) return Locked::Yes;
  const DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return Locked::HeldElsewhere;
  errno = errnoOf(error);
  return Locked::Failed;
}

void unlockFile(int descriptor) {
  OVERLAPPED where{};
  where.Offset = kLockedByteLow;
  where.OffsetHigh = kLockedByteHigh;
  UnlockFileEx(handleOf(descriptor), 0, 1, 0, &where);
}

bool isOpen(int descriptor) { return ::_get_osfhandle(descriptor) != -1; }

std::filesystem::path nullDevice() { return "NUL"; }

void keepStandardStreamsBinary() {
  for (const int stream : {kStandardInput, kStandardOutput, kStandardError}) ::_setmode(stream, _O_BINARY);
}

const char* const kHomeVariable = "USERPROFILE";
const char* const kSettingsVariable = "APPDATA";

std::optional<std::filesystem::path> environmentPath(const char* variable) {
  const std::wstring name(variable, variable + std::char_traits<char>::length(variable));
  const wchar_t* value = ::_wgetenv(name.c_str());
  if (value == nullptr || *value == L'\0') return std::nullopt;
  return std::filesystem::path(value);
}

}  // namespace kestovan
