// The settings file: a few `key = value` lines that a person can edit, read
// at every start and updated in place when the player changes the window.
#include "programs/window/settings_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/ascii/ascii_text.h"
#include "platform/files/desktop_folders.h"
#include "platform/files/output_file.h"
#include "platform/files/small_file.h"
#include "platform/system/system_files.h"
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

const std::array<Key, 4>& keys() {
  static const std::array<Key, 4> kKeys{{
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
      {"speech",
       "# speech: on says the game in words through the speech server (speech-dispatcher), off keeps it silent", "on",
       "on or off",
       [](std::string_view value, KeptSettings& s) {
         return readChoice(value, "on", "off", Speech::Spoken, Speech::Silent, s.speech);
       },
       [](const KeptSettings& s) -> std::optional<std::string> {
         if (!s.speech) return std::nullopt;
         return std::string(*s.speech == Speech::Spoken ? "on" : "off");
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

std::string shownName(const std::filesystem::path& file) { return shownText(textOfPath(file), Shown::Whole); }

std::string cannotRead(const std::filesystem::path& file, std::string_view reason) {
  return "cannot read " + shownName(file) + ": " + std::string(reason);
}

FileLines linesOf(const std::filesystem::path& file) {
  const SmallFile read = readSmallFile(file, kLongestFile);
  if (read.unreadable) return {{}, false, cannotRead(file, *read.unreadable), false};
  FileLines result;
  result.byteOrderMark = read.bytes.starts_with(kUtf8ByteOrderMark);
  result.readWhole = !read.cutShort;
  for (const std::string_view line : read.lines()) result.lines.emplace_back(line);
  return result;
}

std::string lineOf(const Key& key, const std::string& value) { return std::string(key.name) + " = " + value; }

}  // namespace

void KeptSettings::applyTo(KestovanSettings& settings) const {
  if (mode) settings.window.mode = *mode;
  if (size) settings.window.size = *size;
  if (sound) settings.window.sound = *sound;
  if (speech) settings.speech = *speech;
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

// Another window holds the settings' lock and has not let it go in time.
struct SettingsHeld {};

// An advisory lock on a file beside the settings file, held while it lives:
// windows that change the settings at once take turns, each reading the file
// as the one before left it. The lock file itself is left in place, since
// removing it would let two windows lock two different files. A lock that
// does not come within kLockPatience is given up (SettingsHeld): the window
// must not wait on another program, which may hold it for good.
class SettingsLock {
 public:
  explicit SettingsLock(const std::filesystem::path& file)
      : name_(textOfPath(file) + ".lock"), descriptor_(openFile(pathFromText(name_), OpenFor::ReadingAndWriting)) {
    if (descriptor_ < 0) failToLock();
    const auto givenUpAt = std::chrono::steady_clock::now() + kLockPatience;
    for (Locked locked = lockFile(descriptor_); locked != Locked::Yes; locked = lockFile(descriptor_)) {
      const int error = errno;
      if (locked == Locked::HeldElsewhere && std::chrono::steady_clock::now() < givenUpAt) {
        std::this_thread::sleep_for(kLockRetry);
        continue;
      }
      closeFile(descriptor_);
      if (locked == Locked::HeldElsewhere) throw SettingsHeld{};
      errno = error;
      failToLock();
    }
  }
  SettingsLock(const SettingsLock&) = delete;
  SettingsLock& operator=(const SettingsLock&) = delete;
  ~SettingsLock() { closeFile(descriptor_); }

 private:
  // Far longer than another window takes to write the file, and short
  // enough not to be felt at Alt+Enter.
  static constexpr auto kLockPatience = std::chrono::milliseconds(500);
  static constexpr auto kLockRetry = std::chrono::milliseconds(10);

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
  } catch (const SettingsHeld&) {
    problems << "kestovan: the settings were not saved: another KESTOVAN holds them\n";
  }
}

}  // namespace kestovan
