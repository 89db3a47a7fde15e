/*
 * Runs the reader and the writer of the settings file on real files in a temporary folder and
 * compares the settings, the bytes left on disk and the messages told. Both sides use
 * KeptSettings, where an empty optional means "not set" when read and "leave alone" when written,
 * so many tests write and then read back. The messages of successive calls collect in one stream
 * in the order of the calls. The last tests cover where the file lives, which depends on the
 * environment, and how kept choices are laid over the full settings.
 */
#include "programs/window/settings_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "support/case_name.h"
#include "support/file_size_limit.h"
#include "support/temporary_folder.h"

namespace kestovan {
namespace {

using testing::CaseName;

// Reads the bytes unchanged. A file that cannot be opened gives an empty text, the same as an
// empty file does.
std::string contentsOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The temporary stream is closed at the end of the statement, so the
// text is in the file before the caller goes on.
void writeFile(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

// Whether a descriptor of this program other than `mine` has `file` open.
bool openedBesides(const std::filesystem::path& file, int mine) {
  // The links under /proc hold resolved paths, so the wanted one is resolved as well. canonical
  // throws when nothing is there, so the file must exist before this is called.
  const std::filesystem::path wanted = std::filesystem::canonical(file);
  // On Linux this folder has one link for each open descriptor, named by its number and pointing
  // at the opened file.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // Another thread may close a descriptor between the listing and this read. The error code lets
    // such an entry be skipped, where the other overload would throw.
    const std::filesystem::path opened = std::filesystem::read_symlink(entry.path(), error);
    if (!error && opened == wanted && entry.path().filename() != std::to_string(mine)) return true;
  }
  return false;
}

// GoogleTest makes a new fixture for each test, so no file or message carries over from one test
// to the next.
class SettingsFileTest : public ::testing::Test {
 protected:
  // Only names the file; a test that wants it there has to create it.
  std::filesystem::path file() const { return folder.path() / "kestovan.conf"; }
  testing::TemporaryFolder folder;
  std::ostringstream problems;
};

// --- Reading ---

struct ReadCase {
  const char* name;
  const char* text;  // the file, or null for none
  // The values are given in the order full screen or window, window size, sound, speech.
  KeptSettings settings;
  const char* problem;  // the one line told, after the file's name; "" for none
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadSettingsTest : public SettingsFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadSettingsTest, TakesWhatItKnowsAndTellsTheRest) {
  const ReadCase& c = GetParam();
  // Null leaves the file missing, while "" creates an empty one; both must be read without a
  // message.
  if (c.text != nullptr) writeFile(file(), c.text);
  EXPECT_EQ(readSettingsFile(file(), problems), c.settings);
  // The problem text brings its own line number, so ":1: unknown setting ..." follows the path
  // directly.
  const std::string expected = *c.problem == '\0' ? "" : "kestovan: " + file().string() + c.problem + "\n";
  EXPECT_EQ(problems.str(), expected);
}

const ReadCase kReadCases[] = {
    {"Missing", nullptr, {}, ""},
    {"Empty", "", {}, ""},
    {"EveryKey",
     "# comment\nfullscreen = yes\nwindow = 1024x768\nbell = off\nspeech = on\n",
     {sdl::WindowMode::FullScreen, sdl::Size{1024, 768}, sdl::Sound::Muted, Speech::Spoken},
     ""},
    {"SpacesAndCaseAsAPersonTypesThem",
     "  Fullscreen=NO\t\n\twindow   =  640X480\nBELL = On\r\nSpeech=OFF\n",
     {sdl::WindowMode::Windowed, sdl::Size{640, 480}, sdl::Sound::On, Speech::Silent},
     ""},
    {"SmallestWindow", "window = 320x240\n", {std::nullopt, sdl::Size{320, 240}, std::nullopt, std::nullopt}, ""},
    {"ByteOrderMark",
     "\xEF\xBB\xBFwindow = 800x600\n",
     {std::nullopt, sdl::Size{800, 600}, std::nullopt, std::nullopt},
     ""},
    {"ByteOrderMarkLater",
     "bell = on\n\xEF\xBB\xBF"
     "bell = off\n",
     {std::nullopt, std::nullopt, sdl::Sound::On, std::nullopt},
     ":2: unknown setting \"\\xEF\\xBB\\xBF"
     "bell\", ignored"},
    {"BinaryBytes", "\x01\x1B[2J\xFF = 1\n", {}, ":1: unknown setting \"\\x01\\x1B[2J\\xFF\", ignored"},
    {"LongValueCut",
     "bell = 0123456789012345678901234567890123456789and more\n",
     {},
     ":1: \"0123456789012345678901234567890123456789...\" is no value for bell (on or off), ignored"},
    {"LastLineOfAKeyWins",
     "bell = on\nbell = off\n",
     {std::nullopt, std::nullopt, sdl::Sound::Muted, std::nullopt},
     ""},
    {"UnknownKey",
     "volume = 11\nbell = off\n",
     {std::nullopt, std::nullopt, sdl::Sound::Muted, std::nullopt},
     ":1: unknown setting \"volume\", ignored"},
    {"LineWithoutAValue", "fullscreen\n", {}, ":1: \"\" is no value for fullscreen (yes or no), ignored"},
    {"BadChoice", "fullscreen = maybe\n", {}, ":1: \"maybe\" is no value for fullscreen (yes or no), ignored"},
    {"WindowTooSmall",
     "\nwindow = 319x240\n",
     {},
     ":2: \"319x240\" is no value for window (WIDTHxHEIGHT, from 320x240 to 16384x16384), ignored"},
    {"WindowNoSize",
     "window = big\n",
     {},
     ":1: \"big\" is no value for window (WIDTHxHEIGHT, from 320x240 to 16384x16384), ignored"},
    {"WindowHugeNumber",
     "window = 99999999999x480\n",
     {},
     ":1: \"99999999999x480\" is no value for window (WIDTHxHEIGHT, from 320x240 to 16384x16384), ignored"},
};
INSTANTIATE_TEST_SUITE_P(Files, ReadSettingsTest, ::testing::ValuesIn(kReadCases), CaseName{});

// A folder in the file's place cannot be read as the file, whoever runs the
// test.
TEST_F(SettingsFileTest, UnreadableFileIsToldAndLeavesTheDefaults) {
  std::filesystem::create_directory(file());
  EXPECT_EQ(readSettingsFile(file(), problems), KeptSettings{});
  EXPECT_EQ(problems.str(),
            "kestovan: cannot read " + file().string() + ": it is a folder; the settings are left at their defaults\n");
}

// A pipe would keep the program waiting for a writer, for ever.
TEST_F(SettingsFileTest, PipeIsPassedOverAndLeftAsItIs) {
  ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
  // That this call returns at all is part of the test, since opening a pipe for reading in the
  // ordinary way blocks until a writer comes.
  EXPECT_EQ(readSettingsFile(file(), problems), KeptSettings{});
  writeSettingsFile(file(), {sdl::WindowMode::FullScreen, std::nullopt, std::nullopt, std::nullopt}, problems);
  // Both calls find the same obstacle and begin alike; only the ending tells a failed read from a
  // failed save.
  const std::string cannotRead = "kestovan: cannot read " + file().string() + ": it is a pipe; ";
  EXPECT_EQ(problems.str(),
            cannotRead + "the settings are left at their defaults\n" + cannotRead + "the settings were not saved\n");
  // A save that renamed a new file over the path would leave a regular file here.
  EXPECT_EQ(std::filesystem::status(file()).type(), std::filesystem::file_type::fifo);
}

// Only the lines in the first 64 KB count, and the file is never written
// again, which would lose the rest.
TEST_F(SettingsFileTest, TooLongFileIsReadInPartAndLeftAsItIs) {
  // The 71,680 letters push the window line past byte 65,536, while the bell line stays well
  // before it.
  const std::string text = "bell = off\n# " + std::string(std::size_t{70} * 1024, 'x') + "\nwindow = 800x600\n";
  writeFile(file(), text);
  EXPECT_EQ(readSettingsFile(file(), problems),
            (KeptSettings{std::nullopt, std::nullopt, sdl::Sound::Muted, std::nullopt}));
  // Saving from the part that was read would drop the window line at the end, so the change is
  // refused.
  writeSettingsFile(file(), {std::nullopt, sdl::Size{1024, 768}, std::nullopt, std::nullopt}, problems);
  EXPECT_EQ(problems.str(), "kestovan: " + file().string() +
                                " is longer than 64 KB; only the lines before that are read\n"
                                "kestovan: " +
                                file().string() +
                                " is longer than 64 KB and is left as it is; the settings were not saved\n");
  EXPECT_EQ(contentsOf(file()), text);
}

// A file at the edge of the 64 KB read: 65,536 bytes or more, the line that
// decides a setting ending before or after byte 65,536.
struct LongFile {
  const char* name;
  // Must be at least 13, the first line's 11 bytes plus "#" and a newline; below that the unsigned
  // subtraction in the test would wrap to a huge length.
  std::size_t lastLinesAt;  // where `lastLines` begins, after a comment that fills the bytes before
  const char* lastLines;
  KeptSettings settings;
  bool readWhole;  // and so written again
};
void PrintTo(const LongFile& c, std::ostream* os) { *os << c.name; }

class LongFileTest : public SettingsFileTest, public ::testing::WithParamInterface<LongFile> {};

TEST_P(LongFileTest, CountsTheLinesOfTheFirst64KibibytesAndIsWrittenOnlyWhenThatIsAll) {
  const LongFile& c = GetParam();
  const std::string firstLine = "bell = off\n";
  // For a start at 65,519 the filler is 65,519 - 11 - 2 = 65,506 letters.
  const std::string text =
      firstLine + "#" + std::string(c.lastLinesAt - firstLine.size() - 2, 'x') + "\n" + c.lastLines;
  // Checks the layout itself, because a shift of one byte would turn an edge case into an ordinary
  // one.
  ASSERT_EQ(text.find(c.lastLines), c.lastLinesAt);
  writeFile(file(), text);

  EXPECT_EQ(readSettingsFile(file(), problems), c.settings);
  writeSettingsFile(file(), {sdl::WindowMode::FullScreen, std::nullopt, std::nullopt, std::nullopt}, problems);

  const std::string name = "kestovan: " + file().string();
  if (c.readWhole) {
    EXPECT_EQ(problems.str(), "");
    // The old text stays as it is, and only keys it lacks are added: fullscreen as a live line,
    // since it was given, and speech as a commented example.
    EXPECT_EQ(contentsOf(file()),
              text +
                  "# fullscreen: yes starts the game in full screen, no in a window (Alt+Enter switches and keeps it)\n"
                  "fullscreen = yes\n"
                  "# speech: on says the game in words through the speech server (speech-dispatcher), off keeps it "
                  "silent\n"
                  "# speech = on\n");
  } else {
    EXPECT_EQ(problems.str(), name + " is longer than 64 KB; only the lines before that are read\n" + name +
                                  " is longer than 64 KB and is left as it is; the settings were not saved\n");
    EXPECT_EQ(contentsOf(file()), text);
  }
}

// "window = 800x600\n" has 17 bytes, so starting at 65,519 its newline is exactly the last byte
// read. With "bell = on" after it the window still counts, but the bell stays off and the file is
// too long to write. Starting one byte later, the read ends after "800x600" and before the last 0,
// so the cut line must be dropped, not taken as a smaller window.
const LongFile kLongFiles[] = {
    {"Exactly64Kibibytes",
     65536 - 17,
     "window = 800x600\n",
     {std::nullopt, sdl::Size{800, 600}, sdl::Sound::Muted, std::nullopt},
     true},
    {"ALineEndingAtByte65536",
     65536 - 17,
     "window = 800x600\nbell = on\n",
     {std::nullopt, sdl::Size{800, 600}, sdl::Sound::Muted, std::nullopt},
     false},
    // Its first 65,536 bytes would read as a window of 800 x 600.
    {"ALineStraddlingByte65536",
     65536 - 16,
     "window = 800x6000\n",
     {std::nullopt, std::nullopt, sdl::Sound::Muted, std::nullopt},
     false},
};
INSTANTIATE_TEST_SUITE_P(Edges, LongFileTest, ::testing::ValuesIn(kLongFiles), CaseName{});

TEST_F(SettingsFileTest, ByteOrderMarkIsKept) {
  writeFile(file(), "\xEF\xBB\xBF# mine\nbell = on\n");
  writeSettingsFile(file(), {std::nullopt, std::nullopt, sdl::Sound::Muted, std::nullopt}, problems);
  EXPECT_EQ(problems.str(), "");
  // Only the beginning is compared, as lines for the keys the file lacks follow it.
  EXPECT_TRUE(contentsOf(file()).starts_with("\xEF\xBB\xBF# mine\nbell = off\n")) << contentsOf(file());
}

// Another window holds the lock while it changes the file: a change waits for
// it (half a second at most), then lands on the file as the other window left
// it.
TEST_F(SettingsFileTest, AChangeWaitsForTheOneBeforeAndKeepsIt) {
  writeFile(file(), "bell = on\n");
  // The lock is taken on a file of its own beside the settings, so this name must match the one
  // the writer uses.
  const int lock = ::open((file().string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  // flock locks belong to the opened file, not to the process, so the writer's own open of the
  // same path is kept out even though it runs in this program.
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  // The thread writes to the shared problems stream, so the test must not look at it before the
  // join.
  std::thread resizing([this] {
    writeSettingsFile(file(), {std::nullopt, sdl::Size{640, 480}, std::nullopt, std::nullopt}, problems);
  });
  // The change waits once it has opened the lock.
  const auto givenUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Polls until the writer has the lock file open, so that the other change below lands while it
  // is waiting. The time limit lets the test fail instead of hanging.
  while (!openedBesides(file().string() + ".lock", lock) && std::chrono::steady_clock::now() < givenUpAt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Asked once more because the loop also ends when time runs out. It is an EXPECT on purpose: an
  // ASSERT would return with the thread still joinable, and destroying such a thread ends the
  // program.
  EXPECT_TRUE(openedBesides(file().string() + ".lock", lock)) << "the change did not open the lock";
  EXPECT_EQ(contentsOf(file()), "bell = on\n");
  // Written while the lock is still held. A writer that had read the file before getting the lock
  // would bring "bell = on" back; the expected result has the bell off and the new size together.
  writeFile(file(), "bell = off\n");  // the other window's change
  ::close(lock);
  // After the join the messages and the file are final and can be read without a race.
  resizing.join();
  EXPECT_EQ(problems.str(), "");
  EXPECT_EQ(readSettingsFile(file(), problems),
            (KeptSettings{std::nullopt, sdl::Size{640, 480}, sdl::Sound::Muted, std::nullopt}));
}

// A lock that another program keeps is given up with one line, the file
// left as it was: the window goes on.
TEST_F(SettingsFileTest, ALockHeldForGoodIsGivenUp) {
  writeFile(file(), "bell = on\n");
  const int lock = ::open((file().string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  // Runs on the thread that holds the lock, so nothing can release it during the call; it returns
  // only because the writer stops waiting.
  writeSettingsFile(file(), {std::nullopt, sdl::Size{640, 480}, std::nullopt, std::nullopt}, problems);
  ::close(lock);
  EXPECT_EQ(problems.str(), "kestovan: the settings were not saved: another KESTOVAN holds them\n");
  EXPECT_EQ(contentsOf(file()), "bell = on\n");
}

// --- Writing ---

TEST_F(SettingsFileTest, NewFileSaysWhatEveryKeyDoes) {
  // There is no file yet, so each of the four keys is written with its explanation: the given one
  // as a live line, the others commented out with an example value.
  writeSettingsFile(file(), {sdl::WindowMode::FullScreen, std::nullopt, std::nullopt, std::nullopt}, problems);
  EXPECT_EQ(problems.str(), "");
  EXPECT_EQ(contentsOf(file()),
            "# KESTOVAN's settings; the command line overrides them for one run.\n"
            "# fullscreen: yes starts the game in full screen, no in a window (Alt+Enter switches and keeps it)\n"
            "fullscreen = yes\n"
            "# window: the window's size in pixels, WIDTHxHEIGHT, 320x240 at least (a resize keeps it)\n"
            "# window = 1280x960\n"
            "# bell: on rings the bell when the number entry refuses a key, off keeps it silent\n"
            "# bell = on\n"
            "# speech: on says the game in words through the speech server (speech-dispatcher), off keeps it silent\n"
            "# speech = on\n");
  // The commented examples must read back as not set, or saving one choice would fix the other
  // three as well.
  EXPECT_EQ(readSettingsFile(file(), problems),
            (KeptSettings{sdl::WindowMode::FullScreen, std::nullopt, std::nullopt, std::nullopt}));
}

// A file of the player's, and what a change makes of it.
struct ChangedFile {
  const char* name;
  const char* before;
  KeptSettings changes;
  const char* after;
};
void PrintTo(const ChangedFile& c, std::ostream* os) { *os << c.name; }

class ChangedFileTest : public SettingsFileTest, public ::testing::WithParamInterface<ChangedFile> {};

TEST_P(ChangedFileTest, ChangesOnlyTheLinesOfTheKeysGiven) {
  writeFile(file(), GetParam().before);
  writeSettingsFile(file(), GetParam().changes, problems);
  // A change that succeeds tells nothing.
  EXPECT_EQ(problems.str(), "");
  EXPECT_EQ(contentsOf(file()), GetParam().after);
}

// In the first case both window lines are rewritten, also the one without spaces, which comes out
// as "window = 1024x768"; the bell line keeps even its trailing spaces. Keys found nowhere are
// added at the end as commented examples. In the second case the commented window line stays,
// since a live line already sets that key.
const ChangedFile kChangedFiles[] = {
    {"EveryLineOfTheKey",
     "# mine\nbell = off   \nwindow = 800x600\n# the end\nwindow=900x700\n",
     {std::nullopt, sdl::Size{1024, 768}, std::nullopt, std::nullopt},
     "# mine\nbell = off   \nwindow = 1024x768\n# the end\nwindow = 1024x768\n"
     "# fullscreen: yes starts the game in full screen, no in a window (Alt+Enter switches and keeps it)\n"
     "# fullscreen = no\n"
     "# speech: on says the game in words through the speech server (speech-dispatcher), off keeps it silent\n"
     "# speech = on\n"},
    // The commented-out example stands for the key only in a file that does
    // not set it.
    {"NotTheCommentedOutExampleBesideIt",
     "# window = 1280x960\nwindow = 800x600\n",
     {std::nullopt, sdl::Size{1024, 768}, std::nullopt, std::nullopt},
     "# window = 1280x960\nwindow = 1024x768\n"
     "# fullscreen: yes starts the game in full screen, no in a window (Alt+Enter switches and keeps it)\n"
     "# fullscreen = no\n"
     "# bell: on rings the bell when the number entry refuses a key, off keeps it silent\n"
     "# bell = on\n"
     "# speech: on says the game in words through the speech server (speech-dispatcher), off keeps it silent\n"
     "# speech = on\n"},
};
INSTANTIATE_TEST_SUITE_P(Files, ChangedFileTest, ::testing::ValuesIn(kChangedFiles), CaseName{});

TEST_F(SettingsFileTest, AFileWrittenOnceAndAgainKeepsBothChanges) {
  writeSettingsFile(file(), {sdl::WindowMode::FullScreen, std::nullopt, std::nullopt, std::nullopt}, problems);
  // The first save left the window only as a commented example; this one turns that line into the
  // live setting.
  writeSettingsFile(file(), {std::nullopt, sdl::Size{640, 480}, std::nullopt, std::nullopt}, problems);
  writeSettingsFile(file(), {sdl::WindowMode::Windowed, std::nullopt, std::nullopt, std::nullopt}, problems);
  EXPECT_EQ(problems.str(), "");
  EXPECT_EQ(readSettingsFile(file(), problems),
            (KeptSettings{sdl::WindowMode::Windowed, sdl::Size{640, 480}, std::nullopt, std::nullopt}));
  // Finds a leftover example: had the live line been added beside it, the commented one would
  // still be there.
  EXPECT_EQ(contentsOf(file()).find("# window = "), std::string::npos);
}

TEST_F(SettingsFileTest, MakesTheFoldersItLives) {
  // Neither "config" nor "kestovan" exists yet, so two levels of folders have to be made.
  const std::filesystem::path deep = folder.path() / "config" / "kestovan" / "kestovan.conf";
  writeSettingsFile(deep, {std::nullopt, std::nullopt, sdl::Sound::Muted, std::nullopt}, problems);
  EXPECT_EQ(problems.str(), "");
  EXPECT_EQ(readSettingsFile(deep, problems).sound, sdl::Sound::Muted);
}

// A full disk stands in for every failing write: the old file stays whole.
TEST_F(SettingsFileTest, FailingWriteLeavesTheOldFile) {
  // The old text is far longer than the 16 given to FileSizeLimit below, so a write made straight
  // into this file could not leave it whole.
  const std::string old = "window = 800x600\n# " + std::string(200, 'x') + "\n";
  writeFile(file(), old);
  {
    // Lives only in this block, so it is gone before the results are examined.
    const testing::FileSizeLimit fullDisk(16);
    writeSettingsFile(file(), {sdl::WindowMode::FullScreen, std::nullopt, std::nullopt, std::nullopt}, problems);
  }
  EXPECT_EQ(contentsOf(file()), old);
  // Only the ending is fixed; the cause named before it is left open.
  EXPECT_NE(problems.str().find("; the settings were not saved\n"), std::string::npos) << problems.str();
  // A set, because a folder is listed in no particular order. The exact match also shows that the
  // failed save left no half-written file behind: only the settings and their lock remain.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{"kestovan.conf", "kestovan.conf.lock"}));
}

TEST_F(SettingsFileTest, FileThatCannotBeMadeIsTold) {
  // A plain file stands where a folder is needed, so nothing can be created beneath it, whatever
  // rights the test runs with.
  writeFile(folder.path() / "plain", "");
  writeSettingsFile(folder.path() / "plain" / "kestovan.conf",
                    {sdl::WindowMode::FullScreen, std::nullopt, std::nullopt, std::nullopt}, problems);
  EXPECT_NE(problems.str().find("; the settings were not saved\n"), std::string::npos) << problems.str();
}

// --- Where it lives, and what wins ---

struct PathCase {
  const char* name;
  const char* configHome;  // null for unset
  const char* home;
  // Empty when the environment offers no folder at all.
  std::optional<std::filesystem::path> path;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class SettingsPathTest : public ::testing::TestWithParam<PathCase> {
 protected:
  // Null removes the variable, which is not the same as setting it to ""; the cases need both.
  static void set(const char* variable, const char* value) {
    if (value == nullptr) {
      ::unsetenv(variable);
    } else {
      ::setenv(variable, value, 1);
    }
  }
  // Runs before each case changes the environment. The values are copied into strings, as a
  // pointer from getenv may go stale once the variable is set again.
  void SetUp() override {
    for (const char* variable : {"XDG_CONFIG_HOME", "HOME"}) {
      const char* value = std::getenv(variable);
      saved_.emplace_back(variable, value == nullptr ? std::nullopt : std::optional<std::string>(value));
    }
  }
  void TearDown() override {
    // Puts the environment back for the tests that follow in this process; a variable that was not
    // set before is removed again.
    for (const auto& [variable, value] : saved_) set(variable, value ? value->c_str() : nullptr);
  }

 private:
  // The names are string literals, so keeping bare pointers to them is enough.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_P(SettingsPathTest, FollowsTheDesktopsConfigurationFolder) {
  set("XDG_CONFIG_HOME", GetParam().configHome);
  set("HOME", GetParam().home);
  EXPECT_EQ(settingsFilePath(), GetParam().path);
}

// An absolute XDG_CONFIG_HOME comes before HOME. Unset, empty or relative it is passed over, and
// the path is built from HOME's .config instead; with neither variable there is no path.
INSTANTIATE_TEST_SUITE_P(
    Environments, SettingsPathTest,
    ::testing::Values(PathCase{"ConfigHome", "/data/config", "/home/ann", "/data/config/kestovan/kestovan.conf"},
                      PathCase{"NoConfigHome", nullptr, "/home/ann", "/home/ann/.config/kestovan/kestovan.conf"},
                      PathCase{"EmptyConfigHome", "", "/home/ann", "/home/ann/.config/kestovan/kestovan.conf"},
                      PathCase{"RelativeConfigHome", "config", "/home/ann", "/home/ann/.config/kestovan/kestovan.conf"},
                      PathCase{"NoHomeAtAll", nullptr, nullptr, std::nullopt}),
    CaseName{});

TEST(SettingsTest, KeptChoicesChangeOnlyWhatTheyName) {
  KestovanSettings settings;
  // KeptSettings has no clock speed, so the 8 has to come through applyTo unchanged.
  settings.window.clockSpeed = 8;
  // The empty size in the middle shows that a choice not named leaves its target alone, even when
  // those around it are applied.
  KeptSettings{sdl::WindowMode::FullScreen, std::nullopt, sdl::Sound::Muted, Speech::Spoken}.applyTo(settings);
  EXPECT_EQ(settings.window.mode, sdl::WindowMode::FullScreen);
  EXPECT_FALSE(settings.window.size);
  EXPECT_EQ(settings.window.sound, sdl::Sound::Muted);
  EXPECT_EQ(settings.window.clockSpeed, 8u);
  EXPECT_EQ(settings.speech, Speech::Spoken);
}

}  // namespace
}  // namespace kestovan
