/*
 * Holds the writing of whole files and of line-by-line files to fixed outcomes, on real files,
 * links, devices and pseudo-terminals. Content for a regular target is kept apart from it until
 * commit(), so a failure or a missing commit leaves the old content in place; a line file is
 * emptied by start() and then grows in place, where its lines can be read while it is still open.
 * Fixtures supply a temporary folder or a terminal, and the parameterised tests run one check over
 * a table of cases. Failures arrive as FileWriteError, whose exact text is compared.
 */
#include "platform/files/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "support/case_name.h"
#include "support/file_contents.h"
#include "support/file_size_limit.h"
#include "support/special_files.h"
#include "support/temporary_folder.h"

namespace kestovan {
namespace {

using testing::CaseName;

namespace fs = std::filesystem;

using testing::contentsOf;
using testing::namesIn;
using testing::writeFile;

// fs::status follows links, so for a link this gives the permissions of the file it leads to.
fs::perms permissionsOf(const fs::path& file) { return fs::status(file).permissions(); }

class OutputFileTest : public ::testing::Test {
 protected:
  // Must stay the first member: folder refers to its path and target is built from folder, and
  // members are initialised in the order they are declared.
  testing::TemporaryFolder temporary;
  const fs::path& folder = temporary.path();
  const fs::path target = folder / "picture.png";
};

TEST_F(OutputFileTest, ReplacesTheTargetOnlyWhenCommitted) {
  writeFile(target, "the user's picture");
  OutputFile out(target);
  out.stream() << "the new picture";
  // Closing ends the writing but does not yet touch the target; the old content has to stand until
  // commit().
  out.close();
  EXPECT_EQ(contentsOf(target), "the user's picture");

  out.commit();

  EXPECT_EQ(contentsOf(target), "the new picture");
  // The exact set of names also shows that no working file stays behind beside the target.
  EXPECT_EQ(namesIn(folder), std::set<std::string>{"picture.png"});
}

TEST_F(OutputFileTest, AnUnfinishedFileLeavesNeitherItselfNorAChange) {
  writeFile(target, "the user's picture");
  {
    // The inner block destroys the file without a commit, as an early return or an exception
    // would.
    OutputFile out(target);
    out.stream() << "half a picture";
  }
  EXPECT_EQ(contentsOf(target), "the user's picture");
  EXPECT_EQ(namesIn(folder), std::set<std::string>{"picture.png"});
}

TEST_F(OutputFileTest, AMissingTargetIsMadeWithTheUsualPermissions) {
  // The umask belongs to the whole process, so it is fixed for the one write and then put back.
  // With 022, a file asked for with 0666 comes out as 0644, whatever mask the tests were started
  // under.
  const mode_t umaskBefore = ::umask(022);
  writeWholeFile(target, "a picture");
  ::umask(umaskBefore);

  EXPECT_EQ(contentsOf(target), "a picture");
  using enum fs::perms;
  EXPECT_EQ(permissionsOf(target), owner_read | owner_write | group_read | others_read);
}

TEST_F(OutputFileTest, AReplacedFileKeepsItsPermissions) {
  writeFile(target, "private");
  // 0600 differs from the 0644 a new file gets under the usual mask, so a replacement that did not
  // take over the old permissions would show.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  writeWholeFile(target, "still private");

  EXPECT_EQ(contentsOf(target), "still private");
  EXPECT_EQ(permissionsOf(target), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(OutputFileTest, ALinkedFileIsReplacedAndTheLinkKept) {
  fs::create_directory(folder / "elsewhere");
  writeFile(folder / "elsewhere" / "real.png", "old");
  fs::create_symlink(folder / "elsewhere" / "real.png", target);

  writeWholeFile(target, "new");

  EXPECT_TRUE(fs::is_symlink(target));
  EXPECT_EQ(contentsOf(folder / "elsewhere" / "real.png"), "new");
  // The replacement has to happen in the real file's folder; a leftover there would not show in
  // the link's folder.
  EXPECT_EQ(namesIn(folder / "elsewhere"), std::set<std::string>{"real.png"});
}

TEST_F(OutputFileTest, AFileThatCannotBeMadeNamesTheTargetAndWhy) {
  try {
    // The constructor itself must throw, before a byte is written, because the parent folder does
    // not exist.
    OutputFile out(folder / "no such folder" / "picture.png");
    FAIL() << "the file was made";
  } catch (const FileWriteError& error) {
    // One side is a std::string, so the texts are compared and not two pointers.
    EXPECT_EQ(error.what(),
              "cannot write " + (folder / "no such folder" / "picture.png").string() + ": No such file or directory");
  }
}

TEST_F(OutputFileTest, AFailedWriteLeavesTheTargetAndRemovesTheNewFile) {
  writeFile(target, "the user's picture");
  // 256 KiB is 64 times the limit of 4096 bytes set below, so the write cannot fit.
  const std::string picture(std::size_t{256} * 1024, 'p');
  try {
    // Lives only inside the try block, so the limit's object is gone before the folder and the
    // target are looked at.
    const testing::FileSizeLimit limit(4096);
    writeWholeFile(target, picture);
    FAIL() << "the write did not fail";
  } catch (const FileWriteError& error) {
    EXPECT_EQ(error.what(), "cannot write " + target.string() + ": File too large");
  }
  EXPECT_EQ(contentsOf(target), "the user's picture");
  EXPECT_EQ(namesIn(folder), std::set<std::string>{"picture.png"});
}

struct NoRegularFile {
  const char* name;
  std::function<bool(const fs::path&)> make;  // false when this test cannot make one
  // Ends the refusal after "it is ", so it carries its own article.
  const char* kind;
  // As fs::status sees it, through links: the link to a folder counts as a directory.
  fs::file_type type;
  std::set<std::string> folderHolds;  // afterwards
};

void PrintTo(const NoRegularFile& c, std::ostream* os) { *os << c.name; }

// Takes the parameter interface alone, since TestWithParam would bring in a second ::testing::Test
// base beside the one of OutputFileTest.
class NoRegularFileTest : public OutputFileTest, public ::testing::WithParamInterface<NoRegularFile> {};

// Why opening the file was refused.
std::string refusalOf(const std::function<void()>& open) {
  try {
    open();
  } catch (const FileWriteError& error) {
    return error.what();
  }
  // Matches none of the expected messages, so a missing exception fails the comparison with a
  // readable text.
  return "the target was taken";
}

TEST_P(NoRegularFileTest, IsRefusedAndLeftAsItWas) {
  const NoRegularFile& thing = GetParam();
  if (!thing.make(target)) GTEST_SKIP() << "cannot make " << thing.kind << " here";
  const std::string refusal = "cannot write " + target.string() + ": it is " + thing.kind;
  // Both ways of writing must refuse in the constructor, with the same words, before start() or
  // commit() is reached.
  EXPECT_EQ(refusalOf([&] { OutputFile out(target); }), refusal);
  EXPECT_EQ(refusalOf([&] { LineByLineFile lines(target); }), refusal);
  EXPECT_EQ(fs::status(target).type(), thing.type);
  EXPECT_EQ(namesIn(folder), thing.folderHolds);
}

const NoRegularFile kNoRegularFiles[] = {
    {"Folder",
     [](const fs::path& path) { return fs::create_directory(path); },
     "a folder",
     fs::file_type::directory,
     {"picture.png"}},
    {"Pipe", testing::makePipe, "a pipe", fs::file_type::fifo, {"picture.png"}},
    {"BlockDevice", testing::makeBlockDevice, "a device", fs::file_type::block, {"picture.png"}},
    {"LinkToAFolder",
     [](const fs::path& path) {
       // The folder is made beside the link, which is why this case expects two names afterwards.
       fs::create_directory(path.parent_path() / "elsewhere");
       fs::create_directory_symlink(path.parent_path() / "elsewhere", path);
       return true;
     },
     "a folder",
     fs::file_type::directory,
     {"picture.png", "elsewhere"}},
};

INSTANTIATE_TEST_SUITE_P(Targets, NoRegularFileTest, ::testing::ValuesIn(kNoRegularFiles), CaseName{});

TEST_F(OutputFileTest, LinesAreInTheFileAsTheyAreWritten) {
  writeFile(target, "the last game\n");
  LineByLineFile lines(target);
  // Opening alone must keep the last recording; start() is what empties the file.
  EXPECT_EQ(contentsOf(target), "the last game\n");
  lines.start();
  EXPECT_EQ(contentsOf(target), "");
  lines.writeLine("0 Space");
  EXPECT_EQ(contentsOf(target), "0 Space\n");
  lines.writeLine("3 2");
  EXPECT_EQ(contentsOf(target), "0 Space\n3 2\n");
  EXPECT_EQ(namesIn(folder), std::set<std::string>{"picture.png"});
}

TEST_F(OutputFileTest, ALineFileNeverStartedLeavesTheFolderAsItWas) {
  { LineByLineFile lines(target); }
  // The constructor may not leave an empty file behind when no target was there.
  EXPECT_EQ(namesIn(folder), std::set<std::string>{});
  writeFile(target, "the last game\n");
  { LineByLineFile lines(target); }
  EXPECT_EQ(contentsOf(target), "the last game\n");
}

TEST_F(OutputFileTest, ALinkedLineFileIsWrittenThroughTheLink) {
  writeFile(folder / "game.keys", "the last game\n");
  // A relative link is resolved from the folder that holds it, not from the working directory, and
  // the writer has to follow it that way.
  fs::create_symlink("game.keys", target);
  LineByLineFile lines(target);
  lines.start();
  lines.writeLine("0 Esc");
  EXPECT_EQ(contentsOf(folder / "game.keys"), "0 Esc\n");
  EXPECT_TRUE(fs::is_symlink(target));
}

// A link to a file not there yet: the file it names is made, the link kept.
TEST_F(OutputFileTest, ALinkToNothingYetMakesTheFileItNames) {
  fs::create_symlink("made.png", target);
  writeWholeFile(target, "the picture");
  EXPECT_EQ(contentsOf(folder / "made.png"), "the picture");
  fs::create_symlink("made.keys", folder / "game.keys");
  LineByLineFile lines(folder / "game.keys");
  lines.start();
  lines.writeLine("0 Esc");
  EXPECT_EQ(contentsOf(folder / "made.keys"), "0 Esc\n");
  EXPECT_TRUE(fs::is_symlink(target) && fs::is_symlink(folder / "game.keys"));
}

// A character device takes the bytes as they come and stays; one that
// cannot take them fails as any file does.
TEST(CharacterDeviceTest, IsWrittenAsItIs) {
  // Putting a new file in the device's place would turn /dev/null into a regular file; the type
  // check below would show it.
  writeWholeFile("/dev/null", "the trace");
  LineByLineFile lines("/dev/null");
  lines.start();
  lines.writeLine("0 Esc");
  EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
  try {
    // /dev/full answers writes with "no space left", which gives a failing device without filling
    // a disk.
    writeWholeFile("/dev/full", "the trace");
    ADD_FAILURE() << "/dev/full took the bytes";
  } catch (const FileWriteError& error) {
    EXPECT_STREQ(error.what(), "cannot write /dev/full: No space left on device");
  }
  EXPECT_EQ(fs::status("/dev/full").type(), fs::file_type::character);
}

// A terminal of the test's own: a pseudo-terminal whose other end the test
// reads, passing the bytes through as they are written.
class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process.
    reader_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (reader_ < 0 || ::grantpt(reader_) != 0 || ::unlockpt(reader_) != 0) GTEST_SKIP() << "no pseudo-terminals here";
    // ptsname returns a buffer that a later call may overwrite; the path keeps a copy.
    terminal_ = ::ptsname(reader_);
    // Held open, so that the terminal stays when the writers close it.
    held_ = ::open(terminal_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(held_, 0);
    // Raw mode switches off output processing, which could otherwise turn "\n" into "\r\n" and
    // spoil the byte counts. Set through held_, it applies to the terminal and so to the writers
    // that open it later.
    termios raw{};
    ASSERT_EQ(::tcgetattr(held_, &raw), 0);
    ::cfmakeraw(&raw);
    ASSERT_EQ(::tcsetattr(held_, TCSANOW, &raw), 0);
  }
  // Runs after a skipped or failed SetUp too, so either descriptor may still be -1.
  void TearDown() override {
    if (held_ >= 0) ::close(held_);
    if (reader_ >= 0) ::close(reader_);
  }

  const fs::path& terminal() const { return terminal_; }

  // Reads what the terminal was given until `count` bytes came, or until
  // nothing more comes once `writer`, if any, has ended.
  std::string readFromTerminal(std::size_t count, const std::future<void>* writer = nullptr) const {
    std::string bytes;
    std::string block(std::size_t{64} * 1024, '\0');
    // The result can be longer than count, as a read takes up to 64 KiB at once.
    while (bytes.size() < count) {
      pollfd ready{reader_, POLLIN, 0};
      constexpr int kPoll_ms = 100;
      if (::poll(&ready, 1, kPoll_ms) <= 0) {
        // A quiet 100 ms ends the reading if there is no writer or it has finished; while it still
        // runs, silence only means that the next bytes are late.
        if (writer == nullptr || writer->wait_for(std::chrono::seconds(0)) == std::future_status::ready) break;
        continue;
      }
      const ssize_t got = ::read(reader_, block.data(), block.size());
      if (got <= 0) break;
      bytes.append(block.data(), static_cast<std::size_t>(got));
    }
    return bytes;
  }

 private:
  int reader_ = -1;
  int held_ = -1;
  fs::path terminal_;
};

// Two recordings may go to one terminal at once: a device is nobody's to
// lock.
TEST_F(TerminalTest, TakesTheLinesOfTwoWritersAtOnce) {
  LineByLineFile first(terminal());
  LineByLineFile second(terminal());
  first.start();
  second.start();
  first.writeLine("0 Esc");
  second.writeLine("3 Space");
  // "0 Esc\n" is 6 bytes and "3 Space\n" is 8, hence 14.
  EXPECT_EQ(readFromTerminal(14), "0 Esc\n3 Space\n");
}

// A terminal that takes the bytes slower than they come, where the system
// holds far fewer than the writer has: the writer waits for it, opened
// without waiting though it was.
struct SlowTerminalWriter {
  const char* name;
  std::function<void(const fs::path&, const std::string& bytes)> write;
};
void PrintTo(const SlowTerminalWriter& c, std::ostream* os) { *os << c.name; }

class SlowTerminalTest : public TerminalTest, public ::testing::WithParamInterface<SlowTerminalWriter> {};

TEST_P(SlowTerminalTest, IsWaitedForUntilItHasTakenEveryByte) {
  constexpr std::size_t kLine = 1024;
  std::string bytes;
  for (std::size_t line = 0; line < 4096; ++line) {
    bytes += std::string(kLine - 1, static_cast<char>('a' + line % 26)) + "\n";
  }
  // std::launch::async is needed: a deferred task would not start until get(), and its status
  // would never become ready, so the reading loop would not end. The lambda refers to bytes, which
  // outlives the future because it is declared first.
  std::future<void> writer = std::async(std::launch::async, [&] { GetParam().write(terminal(), bytes); });
  // The reader comes late, once the writer has filled what the terminal
  // holds: a writer that did not wait would have failed by then.
  writer.wait_for(std::chrono::milliseconds(100));

  const std::string taken = readFromTerminal(bytes.size(), &writer);
  EXPECT_EQ(taken.size(), bytes.size());
  // Compared as a bool so that a failure does not print megabytes of text.
  EXPECT_TRUE(taken == bytes) << "the terminal took other bytes";
  // get() rethrows what the writer threw on its own thread.
  EXPECT_NO_THROW(writer.get());
}

const SlowTerminalWriter kSlowTerminalWriters[] = {
    {"WholeFile", [](const fs::path& terminal, const std::string& bytes) { writeWholeFile(terminal, bytes); }},
    {"LineByLine",
     [](const fs::path& terminal, const std::string& bytes) {
       LineByLineFile lines(terminal);
       lines.start();
       // writeLine adds the newline itself, so it is given the line without it: the first goes
       // from 0 to 1023 and the next starts at 1024. The text has to end in a newline, or find
       // would return npos and the loop would start over.
       for (std::size_t at = 0; at < bytes.size();) {
         const std::size_t end = bytes.find('\n', at);
         lines.writeLine(std::string_view(bytes).substr(at, end - at));
         at = end + 1;
       }
     }},
};

INSTANTIATE_TEST_SUITE_P(Writers, SlowTerminalTest, ::testing::ValuesIn(kSlowTerminalWriters), CaseName{});

TEST_F(OutputFileTest, ASecondLineFileOfOneFileIsRefused) {
  LineByLineFile first(target);
  first.start();
  first.writeLine("0 Esc");
  // The first writer is still open here, and the second must be turned away in its constructor
  // without disturbing the line already written.
  EXPECT_EQ(refusalOf([&] { LineByLineFile second(target); }),
            "cannot write " + target.string() + ": another program is writing it");
  EXPECT_EQ(contentsOf(target), "0 Esc\n");
}

// The new file's name beside the target is short whatever the target's.
TEST_F(OutputFileTest, ATargetNameOfTheLongestLengthIsWritten) {
  // 255 bytes is the usual limit for one file name on Linux, so a working name made by adding to
  // the target's would be too long.
  const fs::path longest = folder / std::string(255, 'n');
  writeWholeFile(longest, "the picture");
  EXPECT_EQ(contentsOf(longest), "the picture");
  EXPECT_EQ(namesIn(folder), std::set<std::string>{std::string(255, 'n')});
}

TEST_F(OutputFileTest, ALineThatCannotBeWrittenWholeIsTakenBack) {
  LineByLineFile lines(target);
  lines.start();
  lines.writeLine("0 Esc");
  {
    // The file already holds 6 bytes and the new line needs 8. Under a limit of 10 only "3 Sp"
    // would fit, and that piece must not remain.
    const testing::FileSizeLimit limit(10);
    EXPECT_EQ(refusalOf([&] { lines.writeLine("3 Space"); }), "cannot write " + target.string() + ": File too large");
  }
  EXPECT_EQ(contentsOf(target), "0 Esc\n");
}

// What becomes of a line file's name while it is written.
struct LostName {
  const char* name;
  // Run while the line file is open, after its first line and before the other two.
  std::function<void(const fs::path& keys)> fate;
  std::set<std::string> before;  // the names in the folder from the start
  const char* keptIn;            // the file beside it that holds the lines then
  const char* leftInPlace;       // what the name leads to at the end, or nothing
};

void PrintTo(const LostName& c, std::ostream* os) { *os << c.name; }

class LostNameTest : public OutputFileTest, public ::testing::WithParamInterface<LostName> {};

// The lines before and after go into one new file beside the name; whatever
// took the name's place is left as it is.
TEST_P(LostNameTest, SendsEveryLineToAFileBesideIt) {
  const fs::path keys = folder / "game.keys";
  for (const std::string& name : GetParam().before) writeFile(folder / name, "the user's\n");
  LineByLineFile lines(keys);
  lines.start();
  lines.writeLine("start 12:00:00.00");
  // Nothing is reported as kept elsewhere while the name still leads to the file being written.
  EXPECT_EQ(lines.keptIn(), std::nullopt);
  GetParam().fate(keys);
  lines.writeLine("0 Space");
  lines.writeLine("# outcome=quit");
  const fs::path kept = folder / GetParam().keptIn;
  EXPECT_EQ(lines.keptIn(), kept.string());
  // The line written before the name was lost must be here too, so the new file is a complete
  // recording and not just its tail.
  EXPECT_EQ(contentsOf(kept), "start 12:00:00.00\n0 Space\n# outcome=quit\n");
  if (GetParam().leftInPlace == nullptr) {
    EXPECT_FALSE(fs::exists(keys));
  } else {
    EXPECT_EQ(contentsOf(keys), GetParam().leftInPlace);
  }
  for (const std::string& name : GetParam().before) EXPECT_EQ(contentsOf(folder / name), "the user's\n") << name;
}

// The new name puts "-kept" before the extension; if that is taken, a number follows, so with
// game-kept.keys and game-kept-2.keys present the lines go to game-kept-3.keys.
const LostName kLostNames[] = {
    {"Removed", [](const fs::path& keys) { fs::remove(keys); }, {}, "game-kept.keys", nullptr},
    {"ReplacedByAnother",
     [](const fs::path& keys) {
       // Made under another name and then renamed over the first, so the name passes to a
       // different file while the writer still has the old one open.
       writeFile(keys.parent_path() / "other", "mine\n");
       fs::rename(keys.parent_path() / "other", keys);
     },
     {},
     "game-kept.keys",
     "mine\n"},
    {"RenamedAway",
     [](const fs::path& keys) { fs::rename(keys, keys.parent_path() / "moved.keys"); },
     {},
     "game-kept.keys",
     nullptr},
    {"BesideEarlierKeptFiles",
     [](const fs::path& keys) { fs::remove(keys); },
     {"game-kept.keys", "game-kept-2.keys"},
     "game-kept-3.keys",
     nullptr},
};

INSTANTIATE_TEST_SUITE_P(LineFiles, LostNameTest, ::testing::ValuesIn(kLostNames), CaseName{});

}  // namespace
}  // namespace kestovan
