// The settings file: a few `key = value` lines that a person can edit, read
// at every start and updated in place when the player changes the window.
#include "programs/window/settings_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/ascii/ascii_text.h"
#include "platform/files/desktop_folders.h"
#include "platform/files/output_file.h"
#include "programs/window/kestovan_command_line.h"

namespace kestovan {

namespace {

// Far above any settings a person writes; the rest of a longer file is not
// read, and such a file is never written again.
constexpr std::size_t kLongestFile = std::size_t{64} * 1024;

// Blanks around a setting's name and value, and a line end of another
// system's.
constexpr std::string_view kSettingBlanks = " \t\r";

// One key of the file: its name, what it does, and how its value reads and
// writes.
struct Key {
  std::string_view name;
  std::string_view help;     // the comment line written above it
  std::string_view example;  // the value a new file shows, commented out
  std::string_view wants;    // what a bad value is told it should be
  std::function<bool(std::string_view, KeptSettings&)> read;
  std::function<std::optional<std::string>(const KeptSettings&)> write;
};

template <typename Choice>
bool readChoice(std::string_view value, std::string_view first, std::string_view second, Choice firstChoice,
                Choice secondChoice, std::optional<Choice>& into) {
  if (equalsIgnoringCase(value, first)) {
    into = firstChoice;
  } else if (equalsIgnoringCase(value, second)) {
    into = secondChoice;
  } else {
    return false;
  }
  return true;
}

bool readWindowSize(std::string_view value, KeptSettings& settings) {
  const std::optional<sdl::Size> size = parseWindowSize(value);
  if (size) settings.size = size;
  return size.has_value();
}

const std::array<Key, 3>& keys() {
  static const std::array<Key, 3> kKeys{{
      {"fullscreen",
       "# fullscreen: yes starts the game in full screen, no in a window (Alt+Enter switches and keeps it)", "no",
       "yes or no",
       [](std::string_view value, KeptSettings& s) {
         return readChoice(value, "yes", "no", sdl::WindowMode::FullScreen, sdl::WindowMode::Windowed, s.mode);
       },
       [](const KeptSettings& s) -> std::optional<std::string> {
         if (!s.mode) return std::nullopt;
         return std::string(*s.mode == sdl::WindowMode::FullScreen ? "yes" : "no");
       }},
      {"window", "# window: the window's size in pixels, WIDTHxHEIGHT, 320x240 at least (a resize keeps it)",
       "1280x960", kWindowSizeForm, readWindowSize,
       [](const KeptSettings& s) -> std::optional<std::string> {
         if (!s.size) return std::nullopt;
         return std::to_string(s.size->width) + "x" + std::to_string(s.size->height);
       }},
      {"bell", "# bell: on rings the bell when the number entry refuses a key, off keeps it silent", "on", "on or off",
       [](std::string_view value, KeptSettings& s) {
         return readChoice(value, "on", "off", sdl::Sound::On, sdl::Sound::Muted, s.sound);
       },
       [](const KeptSettings& s) -> std::optional<std::string> {
         if (!s.sound) return std::nullopt;
         return std::string(*s.sound == sdl::Sound::On ? "on" : "off");
       }},
  }};
  return kKeys;
}

const Key* keyNamed(std::string_view name) {
  for (const Key& key : keys()) {
    if (equalsIgnoringCase(name, key.name)) return &key;
  }
  return nullptr;
}

// A line that sets a key: its name and its value, both trimmed.
struct Assignment {
  std::string_view name;
  std::string_view value;
};

std::optional<Assignment> assignmentIn(std::string_view line) {
  const std::string_view text = trimmed(line, kSettingBlanks);
  if (text.empty() || text.front() == '#') return std::nullopt;
  const auto equals = text.find('=');
  if (equals == std::string_view::npos) return Assignment{text, {}};
  return Assignment{trimmed(text.substr(0, equals), kSettingBlanks), trimmed(text.substr(equals + 1), kSettingBlanks)};
}

// The file's lines, or the reason when it exists but cannot be read; a
// missing file has no lines. Only a file read whole may be written again.
struct FileLines {
  std::vector<std::string> lines;
  bool byteOrderMark = false;  // before the first line, kept when the file is written
  std::optional<std::string> unreadable;
  bool readWhole = true;
};

std::string shownName(const std::filesystem::path& file) { return shownText(file.string(), Shown::Whole); }

std::string cannotRead(const std::filesystem::path& file, std::string_view reason) {
  return "cannot read " + shownName(file) + ": " + std::string(reason);
}

// Closes the file however the reading ends.
class OpenedForReading {
 public:
  // Never waits: a pipe in the file's place has no writer to wait for.
  explicit OpenedForReading(const std::filesystem::path& file)
      : descriptor_(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {}
  OpenedForReading(const OpenedForReading&) = delete;
  OpenedForReading& operator=(const OpenedForReading&) = delete;
  ~OpenedForReading() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  int descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

// What a read of the file gave: up to kLongestFile bytes, whether there was
// more, or why a read failed.
struct ReadBytes {
  std::string bytes;
  bool more = false;
  std::optional<std::string> failure;
};

ReadBytes bytesOf(int descriptor) {
  ReadBytes read{std::string(kLongestFile + 1, '\0'), false, std::nullopt};
  std::size_t count = 0;
  while (count < read.bytes.size()) {
    const ssize_t got = ::read(descriptor, read.bytes.data() + count, read.bytes.size() - count);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {{}, false, std::strerror(errno)};
    if (got == 0) break;
    count += static_cast<std::size_t>(got);
  }
  read.more = count > kLongestFile;
  read.bytes.resize(std::min(count, kLongestFile));
  return read;
}

FileLines linesOf(const std::filesystem::path& file) {
  const OpenedForReading opened(file);
  if (opened.descriptor() < 0) {
    if (errno == ENOENT) return {};
    return {{}, false, cannotRead(file, std::strerror(errno)), false};
  }
  if (const std::string problem = problemUnlessRegularFile(opened.descriptor()); !problem.empty()) {
    return {{}, false, cannotRead(file, problem), false};
  }
  const ReadBytes read = bytesOf(opened.descriptor());
  if (read.failure) return {{}, false, cannotRead(file, *read.failure), false};
  std::string_view bytes = read.bytes;
  FileLines result;
  result.byteOrderMark = bytes.starts_with(kUtf8ByteOrderMark);
  bytes = withoutByteOrderMark(bytes);
  result.readWhole = !read.more;
  // Of a file cut short only the whole lines count.
  if (read.more) bytes = bytes.substr(0, bytes.find_last_of('\n') + 1);
  while (!bytes.empty()) {
    const std::size_t end = std::min(bytes.find('\n'), bytes.size());
    result.lines.emplace_back(bytes.substr(0, end));
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
  }
  return result;
}

std::string lineOf(const Key& key, const std::string& value) { return std::string(key.name) + " = " + value; }

}  // namespace

void KeptSettings::applyTo(sdl::WindowSettings& window) const {
  if (mode) window.mode = *mode;
  if (size) window.size = *size;
  if (sound) window.sound = *sound;
}

std::optional<std::filesystem::path> settingsFilePath() {
  const std::optional<std::filesystem::path> folder = configFolder();
  if (!folder) return std::nullopt;
  return *folder / "kestovan" / "kestovan.conf";
}

KeptSettings readSettingsFile(const std::filesystem::path& file, std::ostream& problems) {
  const FileLines fileLines = linesOf(file);
  if (fileLines.unreadable) {
    problems << "kestovan: " << *fileLines.unreadable << "; the settings are left at their defaults\n";
    return {};
  }
  if (!fileLines.readWhole) {
    problems << "kestovan: " << shownName(file) << " is longer than " << kLongestFile / 1024
             << " KB; only the lines before that are read\n";
  }
  KeptSettings settings;
  for (std::size_t number = 1; number <= fileLines.lines.size(); ++number) {
    const auto assignment = assignmentIn(fileLines.lines[number - 1]);
    if (!assignment) continue;
    const std::string where = "kestovan: " + shownName(file) + ":" + std::to_string(number) + ": ";
    const Key* key = keyNamed(assignment->name);
    if (key == nullptr) {
      problems << where << "unknown setting " << quotedText(assignment->name) << ", ignored\n";
    } else if (!key->read(assignment->value, settings)) {
      problems << where << quotedText(assignment->value) << " is no value for " << key->name << " (" << key->wants
               << "), ignored\n";
    }
  }
  return settings;
}

namespace {

// The file's lines with the changes made: the lines of the keys it has get
// the new values, and a key it lacks is added with a comment.
void makeChanges(std::vector<std::string>& lines, const KeptSettings& changes) {
  if (lines.empty()) lines.emplace_back("# KESTOVAN's settings; the command line overrides them for one run.");
  for (const Key& key : keys()) {
    const std::optional<std::string> value = key.write(changes);
    const auto sets = [&](std::string_view line) {
      const auto assignment = assignmentIn(line);
      return assignment && equalsIgnoringCase(assignment->name, key.name);
    };
    // Every line that sets the key takes the new value (the last one read
    // would win); without one, the commented-out example of a new file does;
    // without either the key is added.
    bool found = false;
    for (std::string& line : lines) {
      if (!sets(line)) continue;
      if (value) line = lineOf(key, *value);
      found = true;
    }
    const auto example = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
      const std::string_view text = trimmed(line, kSettingBlanks);
      return text.starts_with('#') && sets(text.substr(1));
    });
    if (!found && example != lines.end()) {
      if (value) *example = lineOf(key, *value);
      found = true;
    }
    if (found) continue;
    lines.emplace_back(key.help);
    lines.push_back(value ? lineOf(key, *value) : "# " + lineOf(key, std::string(key.example)));
  }
}

// An advisory lock on a file beside the settings file, held while it lives:
// windows that change the settings at once take turns, each reading the file
// as the one before left it. The lock file itself is left in place, since
// removing it would let two windows lock two different files.
class SettingsLock {
 public:
  explicit SettingsLock(const std::filesystem::path& file) : name_(file.string() + ".lock") {
    descriptor_ = ::open(name_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor_ < 0) failToLock();
    int locked = 0;
    do {
      locked = ::flock(descriptor_, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      const int error = errno;
      ::close(descriptor_);
      errno = error;
      failToLock();
    }
  }
  SettingsLock(const SettingsLock&) = delete;
  SettingsLock& operator=(const SettingsLock&) = delete;
  ~SettingsLock() { ::close(descriptor_); }

 private:
  [[noreturn]] void failToLock() const {
    throw FileWriteError("cannot lock " + shownText(name_, Shown::Whole) + ": " + std::strerror(errno));
  }

  std::string name_;
  int descriptor_ = -1;
};

void changeUnderLock(const std::filesystem::path& file, const KeptSettings& changes) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) throw FileWriteError("cannot make " + shownName(file.parent_path()) + ": " + error.message());
  const SettingsLock lock(file);
  FileLines fileLines = linesOf(file);
  if (fileLines.unreadable) throw FileWriteError(*fileLines.unreadable);
  if (!fileLines.readWhole) {
    throw FileWriteError(shownName(file) + " is longer than " + std::to_string(kLongestFile / 1024) +
                         " KB and is left as it is");
  }
  makeChanges(fileLines.lines, changes);
  std::string bytes(fileLines.byteOrderMark ? kUtf8ByteOrderMark : "");
  for (const std::string& line : fileLines.lines) bytes += line + "\n";
  writeWholeFile(file, bytes);
}

}  // namespace

void writeSettingsFile(const std::filesystem::path& file, const KeptSettings& changes, std::ostream& problems) {
  try {
    changeUnderLock(file, changes);
  } catch (const FileWriteError& failure) {
    problems << "kestovan: " << failure.what() << "; the settings were not saved\n";
  }
}

}  // namespace kestovan
