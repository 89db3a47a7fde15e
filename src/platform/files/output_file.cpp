#include "platform/files/output_file.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/ascii/ascii_text.h"
#include "platform/system/system_files.h"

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

// What a thing of this kind is, when it can hold no output.
const char* nameOf(FileKind kind) {
  switch (kind) {
    case FileKind::Folder:
      return "a folder";
    case FileKind::CharacterDevice:
    case FileKind::BlockDevice:
      return "a device";
    case FileKind::Pipe:
      return "a pipe";
    case FileKind::Socket:
      return "a socket";
    default:
      return "not a regular file";
  }
}

bool holdsOutput(FileKind kind) { return kind == FileKind::Regular || kind == FileKind::CharacterDevice; }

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
  const FileKind kind = kindOfOpenFile(descriptor);
  if (kind == FileKind::Missing) return std::strerror(errno);
  if (!holdsOutput(kind)) return std::string("it is ") + nameOf(kind);
  device = kind == FileKind::CharacterDevice;
  if (const int error = waitForReadsAndWrites(descriptor)) return std::strerror(error);
  return {};
}

// A new file for the lines of `name` that its name no longer leads to:
// "game-kept.keys" beside "game.keys", else "game-kept-2.keys", and so on,
// never a file that is there already. Its descriptor and `keptName`, or -1
// and errno.
int makeKeptFileBeside(const std::string& name, std::string& keptName) {
  const std::filesystem::path path = pathFromText(name);
  const std::string stem = textOfPath(path.parent_path() / path.stem());
  const std::string extension = textOfPath(path.extension());
  for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
    keptName = stem + "-kept";
    if (attempt > 1) keptName += "-" + std::to_string(attempt);
    keptName += extension;
    const int kept = openFile(pathFromText(keptName), OpenFor::WritingNew);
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
  const FileKind kind = kindOfOpenFile(descriptor);
  if (kind == FileKind::Missing) return std::strerror(errno);
  if (kind != FileKind::Regular) return std::string("it is ") + nameOf(kind);
  return {};
}

void refuseUnlessOutputPlace(const std::filesystem::path& target) {
  const FileKind kind = kindOfFile(target);
  // What cannot be looked at is left to the opening, which says why.
  if (kind == FileKind::Missing || holdsOutput(kind)) return;
  throw FileWriteError(cannotWrite(textOfPath(target), std::string("it is ") + nameOf(kind)));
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

OutputFile::OutputFile(const std::filesystem::path& target) : name_(textOfPath(target)), target_(fileBehind(target)) {
  refuseUnlessOutputPlace(target);
  ownsDescriptor_ = true;
  if (kindOfFile(target_) == FileKind::CharacterDevice) {
    openDevice();
  } else {
    openTemporary();
  }
  buffer_.attach(descriptor_);
}

void OutputFile::openDevice() {
  descriptor_ = openFile(target_, OpenFor::WritingExisting);
  if (descriptor_ < 0) failWithErrno(name_, errno);
  bool device = false;
  if (const std::string problem = problemWithOpenedFile(descriptor_, device); !problem.empty() || !device) {
    closeFile(descriptor_);
    descriptor_ = -1;
    throw FileWriteError(cannotWrite(name_, problem.empty() ? "it is no longer a device" : problem));
  }
}

void OutputFile::openTemporary() {
  std::random_device random;
  for (int attempt = 0; attempt < kNameAttempts && descriptor_ < 0; ++attempt) {
    temporary_ = temporaryBeside(target_, random());
    // Made new, so nothing else is ever written through; the umask applies.
    descriptor_ = openFile(temporary_, OpenFor::WritingNew);
    if (descriptor_ < 0 && errno != EEXIST) failWithErrno(name_, errno);
  }
  if (descriptor_ < 0) failWithErrno(name_, EEXIST);
  if (const int error = takePermissionsOf(target_, descriptor_)) {
    closeFile(descriptor_);
    removeFile(temporary_);
    descriptor_ = -1;
    failWithErrno(name_, error);
  }
}

OutputFile::OutputFile(StandardOutput) : name_("standard output"), descriptor_(kStandardOutput) {
  buffer_.attach(descriptor_);
}

OutputFile::~OutputFile() {
  if (ownsDescriptor_ && descriptor_ >= 0) closeFile(descriptor_);
  if (!temporary_.empty() && !committed_) removeFile(temporary_);
}

void OutputFile::close() {
  if (descriptor_ < 0) return;
  buffer_.flush();
  int error = buffer_.error();
  if (ownsDescriptor_) {
    if (const int closing = closeFile(descriptor_); closing != 0 && error == 0) error = closing;
  }
  descriptor_ = -1;
  if (error != 0) failWithErrno(name_, error);
}

void OutputFile::commit() {
  close();
  if (temporary_.empty() || committed_) return;
  if (const int error = replaceFile(temporary_, target_)) failWithErrno(name_, error);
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
    : name_(textOfPath(target)), target_(fileBehind(target)) {
  refuseUnlessOutputPlace(target);
  descriptor_ = openFile(target_, OpenFor::WritingNew);
  made_ = descriptor_ >= 0;
  // Whatever took the target's place since it was looked at is not waited
  // for (a pipe without a reader) and not written.
  if (!made_ && errno == EEXIST) descriptor_ = openFile(target_, OpenFor::WritingExisting);
  if (descriptor_ < 0) failWithErrno(name_, errno);
  std::string problem = problemWithOpenedFile(descriptor_, device_);
  // A second writer is refused before it changes anything; the file stays
  // the first one's, even if this one made it.
  if (problem.empty() && !device_) {
    if (const Locked locked = lockFile(descriptor_); locked != Locked::Yes) {
      problem = locked == Locked::HeldElsewhere ? "another program is writing it" : std::strerror(errno);
      made_ = false;
    }
  }
  if (!problem.empty()) {
    closeFile(descriptor_);
    if (made_) removeFile(target_);
    throw FileWriteError(cannotWrite(name_, problem));
  }
}

LineByLineFile::LineByLineFile(StandardOutput)
    : name_("standard output"), descriptor_(kStandardOutput), device_(true), standardOutput_(true) {
  if (kindOfOpenFile(descriptor_) != FileKind::Regular) return;
  if (const Locked locked = lockFile(descriptor_); locked != Locked::Yes) {
    throw FileWriteError(
        cannotWrite(name_, locked == Locked::HeldElsewhere ? "another program is writing it" : std::strerror(errno)));
  }
}

LineByLineFile::~LineByLineFile() {
  // Standard output stays open, and the shell may keep it: its lock goes.
  if (standardOutput_) {
    unlockFile(descriptor_);
    return;
  }
  const bool unused = made_ && lines_.empty() && nameLeadsToTheFile();
  // Closed first: Windows removes no file that is open.
  if (descriptor_ >= 0) closeFile(descriptor_);
  if (unused) removeFile(target_);
}

void LineByLineFile::start() {
  if (const int error = device_ ? 0 : truncateFile(descriptor_, 0)) failWithErrno(name_, error);
  lines_.clear();
}

void LineByLineFile::writeLine(std::string_view line) {
  const std::string whole = std::string(line) + '\n';
  if (const int error = writeToDescriptor(descriptor_, whole)) {
    // The part of the line that was written goes again.
    if (const int truncated = device_ ? 0 : truncateFile(descriptor_, lines_.size())) failWithErrno(name_, truncated);
    failWithErrno(name_, error);
  }
  lines_ += whole;
  if (!device_ && !keptIn_ && !nameLeadsToTheFile()) keepBeside();
}

bool LineByLineFile::nameLeadsToTheFile() const {
  const std::optional<FileIdentity> written = identityOfOpenFile(descriptor_);
  return written && identityOfFile(pathFromText(name_)) == written;
}

void LineByLineFile::keepBeside() {
  std::string keptName;
  const int kept = makeKeptFileBeside(name_, keptName);
  if (kept < 0) failAsLost(name_, errno);
  if (const int error = writeToDescriptor(kept, lines_)) {
    closeFile(kept);
    removeFile(pathFromText(keptName));
    failAsLost(name_, error);
  }
  lockFile(kept);  // made new: nobody else holds it
  closeFile(descriptor_);
  descriptor_ = kept;
  target_ = pathFromText(keptName);
  made_ = true;
  keptIn_ = keptName;
}

bool namesStandardOutput(const std::filesystem::path& path) {
  const std::optional<FileIdentity> output = identityOfOpenFile(kStandardOutput);
  return output && identityOfFile(path) == output;
}

int writeToDescriptor(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::ptrdiff_t written = writeSome(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

bool holdPlaceIfClosed(int descriptor) {
  if (isOpen(descriptor)) return false;
  openFile(nullDevice(), OpenFor::ReadingAndWriting);  // the lowest free descriptor, this one
  return true;
}

}  // namespace kestovan
