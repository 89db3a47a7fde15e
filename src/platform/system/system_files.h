#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestovan {

// The calls on the system's files that POSIX systems and Windows make
// differently: system_files_posix.cpp and system_files_windows.cpp each hold
// them for one, and the build takes the one of its system. Files are the C
// library's descriptors, always of bytes (never a text mode that changes
// line ends), never inherited by programs started meanwhile and never made a
// controlling terminal. A failure returns or leaves the errno that says why.

// The standard streams' descriptors.
inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// What a name or a descriptor stands for. Windows knows no sockets or block
// devices among files; a console and NUL are character devices there.
enum class FileKind : std::uint8_t { Missing, Regular, CharacterDevice, Folder, Pipe, Socket, BlockDevice, Other };

// Links followed; Missing when nothing can be looked at under the name.
FileKind kindOfFile(const std::filesystem::path& file);
// Missing, with errno set, when the descriptor cannot be looked at.
FileKind kindOfOpenFile(int descriptor);

// Which file a name or a descriptor leads to: two names of one file, through
// links or hard links, have the same identity. POSIX tells it by device and
// inode; Windows, whose device and inode numbers are 0 for every file, by the
// volume's serial number and the file's index on it.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
std::optional<FileIdentity> identityOfFile(const std::filesystem::path& file);
std::optional<FileIdentity> identityOfOpenFile(int descriptor);

enum class OpenFor : std::uint8_t {
  Reading,                // the file must exist; a pipe waits for its writer
  ReadingWithoutWaiting,  // the file must exist; a pipe without a writer is not waited for
  WritingExisting,        // the file must exist; a pipe without a reader is not waited for
  WritingNew,             // made, and refused with EEXIST when anything has the name
  ReadingAndWriting,      // made when missing
};
// The descriptor, or -1 with errno set. A file made is given the permissions
// that the system gives new files (0666 less the umask on POSIX systems).
int openFile(const std::filesystem::path& file, OpenFor purpose);
// A descriptor opened without waiting waits for its reads and writes from
// now on, as a file's do; errno for a failure, else 0.
int waitForReadsAndWrites(int descriptor);
// errno for a failure, else 0; the descriptor is closed either way.
int closeFile(int descriptor);

// A second descriptor of the file open as `descriptor`, or -1 with errno set.
int duplicateFile(int descriptor);
// Makes `onto` a descriptor of the file open as `descriptor`, closing the file
// it was before; errno for a failure, else 0.
int duplicateOnto(int descriptor, int onto);

// Reads up to `size` bytes: their number, 0 at the end, -1 with errno set.
std::ptrdiff_t readSome(int descriptor, char* into, std::size_t size);
// Writes up to `size` bytes: their number, or -1 with errno set.
std::ptrdiff_t writeSome(int descriptor, const char* from, std::size_t size);
// Cuts the file to `bytes`; errno for a failure, else 0.
int truncateFile(int descriptor, std::uint64_t bytes);

// Gives the file open as `descriptor` the permissions of `file`, where the
// system has permissions and `file` exists; errno for a failure, else 0.
int takePermissionsOf(const std::filesystem::path& file, int descriptor);
// Puts `from` in the place of `to`, replacing a file there in one step, so
// that `to` is at every moment the old file or the new; errno for a failure,
// else 0.
int replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);
// errno for a failure, else 0.
int removeFile(const std::filesystem::path& file);

enum class Locked : std::uint8_t { Yes, HeldElsewhere, Failed };
// An advisory lock on the whole of an open file, held until it is closed or
// let go of, taken at once or not at all: HeldElsewhere when this program or
// another holds it through another descriptor; Failed leaves errno set.
Locked lockFile(int descriptor);

// Lets go of the lock that lockFile() took.
void unlockFile(int descriptor);

// Whether a descriptor is open.
bool isOpen(int descriptor);
// The device that takes every byte and gives none: /dev/null, or NUL.
std::filesystem::path nullDevice();
// Standard input and output carry bytes as they are (on Windows they would
// otherwise turn line ends into CR LF and stop at a Ctrl+Z).
void keepStandardStreamsBinary();

// The variables that name the user's home folder (HOME; USERPROFILE on
// Windows) and the folder where programs keep the user's settings
// (XDG_CONFIG_HOME; APPDATA on Windows).
extern const char* const kHomeVariable;
extern const char* const kSettingsVariable;
// The value of an environment variable as a path, when it is set and not
// empty (on Windows read as the wide text it is).
std::optional<std::filesystem::path> environmentPath(const char* variable);

// Paths from and to the UTF-8 text that the programs read and print, however
// the system spells its paths (bytes on POSIX systems, UTF-16 on Windows).
std::filesystem::path pathFromText(std::string_view utf8);
std::string textOfPath(const std::filesystem::path& path);

}  // namespace kestovan
