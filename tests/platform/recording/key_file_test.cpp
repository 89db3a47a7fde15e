/*
 * Feeds key files to readKeyFile and compares either the schedule it returns or the exact text of
 * its refusal. Text for standard input is first written to a temporary file, whose descriptor is
 * passed along with the name "-"; other tests pass a path. The fixture owns that descriptor and
 * closes it after the test. Tables of cases cover the limits on line and file length and the
 * inputs that cannot be read at all.
 */
#include "platform/recording/key_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "platform/screen/keys.h"
#include "platform/screen/timer_ticks.h"
#include "support/case_name.h"
#include "support/temporary_folder.h"

namespace kestovan {
namespace {

using testing::CaseName;

namespace fs = std::filesystem;

// The inputs of a key file of keys alone.
KeySchedule keysAt(std::initializer_list<std::pair<std::uint32_t, Key>> keys) {
  KeySchedule schedule;
  // Only inputs are filled in; the start time keeps its default, and the test of a start line sets
  // it afterwards.
  for (const auto& [tick, key] : keys) schedule.inputs.push_back({tick, Input{InputKind::Key, key}});
  return schedule;
}

// The helpers are public because the case tables' lambdas, which stand outside the class, call
// open() on the fixture.
class KeyFileTest : public ::testing::Test {
 public:
  void TearDown() override {
    // Stays -1 in tests that open nothing. TearDown runs before the members are destroyed, so the
    // file is closed before its folder goes.
    if (descriptor_ >= 0) ::close(descriptor_);
  }

  // A descriptor open on a file that holds `text`, as standard input would be.
  int standardInputHolding(std::string_view text) {
    const fs::path file = temporary.path() / "input";
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before it is opened for reading. write() with a length carries NUL bytes through.
    std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    return open(file);
  }

  int open(const fs::path& file) {
    // There is room for one descriptor, so a test may open one file at most.
    descriptor_ = ::open(file.c_str(), O_RDONLY);
    EXPECT_GE(descriptor_, 0) << file;
    return descriptor_;
  }

  // What readKeyFile says when it refuses the file.
  static std::string refusal(const std::function<void()>& read) {
    try {
      read();
    } catch (const KeyFileRefused& error) {
      return error.what();
    }
    // Equals none of the expected messages, so a file wrongly accepted fails the comparison with
    // readable words. Exceptions of other types pass through and fail the test themselves.
    return "the key file was taken";
  }

  testing::TemporaryFolder temporary;

 private:
  int descriptor_ = -1;
};

TEST_F(KeyFileTest, StandardInputIsReadForADash) {
  EXPECT_EQ(readKeyFile("-", standardInputHolding("0 Enter\n1 \"2\"\n")),
            keysAt({{0, keys::kEnter}, {1, keys::character('2')}}));
}

TEST_F(KeyFileTest, AFileIsReadByName) {
  // The last line has no line end and must still be read, and the comment line must add no input.
  // The bare 2 gives the same key as the quoted "2" in the test above.
  std::ofstream(temporary.path() / "game.keys") << "0 Enter\n# the menu\n3 2";
  EXPECT_EQ(readKeyFile((temporary.path() / "game.keys").string()),
            keysAt({{0, keys::kEnter}, {3, keys::character('2')}}));
}

TEST_F(KeyFileTest, TheStartComesWithTheKeys) {
  std::ofstream(temporary.path() / "game.keys") << "start 06:00:00.00\n0 Enter\n";
  KeySchedule expected = keysAt({{0, keys::kEnter}});
  expected.startCentiseconds = 6 * kCentisecondsPerHour;
  EXPECT_EQ(readKeyFile((temporary.path() / "game.keys").string()), expected);
}

TEST_F(KeyFileTest, ABadLineIsReportedWithTheFileAndLine) {
  const int input = standardInputHolding("0 Enter\n\n2 Shift\n");
  EXPECT_EQ(refusal([&] { readKeyFile("-", input); }), "standard input:3: unknown key \"Shift\"");
}

TEST_F(KeyFileTest, NulBytesAreCharactersLikeAnyOther) {
  // The length is given because a string built from the literal alone would stop at the first NUL:
  // 8 bytes for the first line, 2 NULs and 5 for the rest make 15.
  const int input = standardInputHolding(std::string("0 Enter\n\0\0 Esc\n", 15));
  EXPECT_EQ(refusal([&] { readKeyFile("-", input); }),
            "standard input:2: expected a tick at the start of the line, found \"\\x00\\x00\"");
}

// Far more than a game needs: 1 MB a line and 64 MB in all.
constexpr std::size_t kLineLimit = 1048576;
constexpr std::size_t kFileLimit = 67108864;

// `count` bytes of comment lines of 1024 bytes, each with its line end.
std::string commentLines(std::size_t count) {
  const std::string line = "#" + std::string(1022, '-') + "\n";
  std::string text;
  text.reserve(count);
  while (text.size() + line.size() <= count) text += line;
  // The rest, shorter than a full line, is filled with '#', a comment without a line end. The size
  // comes out exact while each line stays far below the line limit, so only the file limit can be
  // met.
  return text + std::string(count - text.size(), '#');
}

struct LimitCase {
  const char* name;
  // A function, so that a text of up to 64 MB is built inside its own test and not when the table
  // is set up.
  std::function<std::string()> text;
  const char* refusal;  // or nothing when the keys are taken
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class KeyFileLimitTest : public KeyFileTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(KeyFileLimitTest, AreFarAboveAnyGame) {
  const int input = standardInputHolding(GetParam().text());
  if (GetParam().refusal == nullptr) {
    // Every accepted text holds a single key, Esc at tick 0, with comments making up the rest of
    // its length.
    EXPECT_EQ(readKeyFile("-", input), keysAt({{0, keys::kEsc}}));
  } else {
    EXPECT_EQ(refusal([&] { readKeyFile("-", input); }), GetParam().refusal);
  }
}

// The limits are met to the byte. "0 Esc #" is 7 characters, so kLineLimit - 7 dashes make a line
// of just the limit, its line end not counted, and one dash more is refused. "0 Esc\n" is 6 bytes,
// so kFileLimit - 6 more fill the file exactly and kFileLimit - 5 exceed it by one.
const LimitCase kLimitCases[] = {
    {"LineAtTheLimit", [] { return "0 Esc #" + std::string(kLineLimit - 7, '-') + "\n"; }, nullptr},
    {"LineOverTheLimit", [] { return "0 Esc\n0 Esc #" + std::string(kLineLimit - 6, '-') + "\n"; },
     "standard input:2: the line is longer than 1 MB"},
    {"LastLineOverTheLimitWithoutItsEnd", [] { return "0 Esc\n#" + std::string(kLineLimit, '-'); },
     "standard input:2: the line is longer than 1 MB"},
    {"FileAtTheLimit", [] { return "0 Esc\n" + commentLines(kFileLimit - 6); }, nullptr},
    {"FileOverTheLimit", [] { return "0 Esc\n" + commentLines(kFileLimit - 5); },
     "cannot read standard input: it is longer than 64 MB"},
};

INSTANTIATE_TEST_SUITE_P(KeyFiles, KeyFileLimitTest, ::testing::ValuesIn(kLimitCases), CaseName{});

struct Unreadable {
  const char* name;
  const char* keyFile;                             // "-" for standard input
  std::function<int(KeyFileTest&)> standardInput;  // the descriptor
  const char* refusal;
};

void PrintTo(const Unreadable& c, std::ostream* os) { *os << c.name; }

class UnreadableKeyFileTest : public KeyFileTest, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableKeyFileTest, IsOneLineSayingWhy) {
  // Takes the fixture so that a descriptor opened for the case belongs to this test and is closed
  // by its TearDown.
  const int input = GetParam().standardInput(*this);
  EXPECT_EQ(refusal([&] { readKeyFile(GetParam().keyFile, input); }), GetParam().refusal);
}

// No valid descriptor: reading from it fails, which is the closed standard input case, and the
// cases that name a file do not depend on it.
const auto kNoStandardInput = [](KeyFileTest&) { return -1; };

// The failures come at different steps. The missing file cannot be opened, whereas on Linux a
// folder and /proc/self/mem open for reading and fail only when read, the latter because nothing
// is mapped at address 0. The reasons are the system's own error texts.
const Unreadable kUnreadable[] = {
    {"Missing", "/nonexistent/keys.txt", kNoStandardInput,
     "cannot read /nonexistent/keys.txt: No such file or directory"},
    {"Folder", "/", kNoStandardInput, "cannot read /: Is a directory"},
    {"ProcessMemory", "/proc/self/mem", kNoStandardInput, "cannot read /proc/self/mem: Input/output error"},
    {"StandardInputClosed", "-", kNoStandardInput, "cannot read standard input: Bad file descriptor"},
    {"StandardInputAFolder", "-", [](KeyFileTest& test) { return test.open("/"); },
     "cannot read standard input: Is a directory"},
};

INSTANTIATE_TEST_SUITE_P(KeyFiles, UnreadableKeyFileTest, ::testing::ValuesIn(kUnreadable), CaseName{});

}  // namespace
}  // namespace kestovan
