/*
 * Checks the system's file calls against real files in a temporary folder: identity, replacing,
 * locking, reading and writing, cutting, kinds and names. Every test gets a folder of its own from
 * SystemFilesTest, and Opened keeps a descriptor for the length of a scope, which some tests end
 * early so that a file is closed before it is read back. The identity tests run from a table whose
 * entries make their files once the folder exists, then compare what a name and an open descriptor
 * tell.
 */
#include "platform/system/system_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <utility>

#include "support/case_name.h"
#include "support/file_contents.h"
#include "support/temporary_folder.h"

namespace kestovan {
namespace {

namespace fs = std::filesystem;

// The tests' helpers: CaseName, contentsOf, namesIn, writeFile, TemporaryFolder.
using namespace testing;

// A descriptor closed when the test ends.
class Opened {
 public:
  // A constructor cannot use GoogleTest's ASSERT macros, so a failed open is recorded and the test
  // goes on with the negative descriptor.
  Opened(const fs::path& file, OpenFor purpose) : descriptor_(openFile(file, purpose)) {
    EXPECT_GE(descriptor_, 0) << file;
  }
  // A copy would close the same descriptor a second time.
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;
  ~Opened() {
    if (descriptor_ >= 0) closeFile(descriptor_);
  }
  int descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

class SystemFilesTest : public ::testing::Test {
 protected:
  testing::TemporaryFolder temporary;
  // Bound to temporary, which must stay declared above it, since members are initialised in the
  // order of their declaration.
  const fs::path& folder = temporary.path();
};

// Two names, made in a folder, and whether they lead to one file.
struct IdentityCase {
  const char* name;
  // Runs inside the test, because the folder does not exist yet when the table is built.
  std::function<std::pair<fs::path, fs::path>(const fs::path& folder)> names;
  bool same;
};

void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.name; }

class FileIdentityTest : public SystemFilesTest, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(FileIdentityTest, TellsOneFileFromAnother) {
  const auto [first, second] = GetParam().names(folder);
  const std::optional<FileIdentity> firstIdentity = identityOfFile(first);
  // Two empty identities would compare equal and pass a case of one file, so the first must hold a
  // value.
  ASSERT_TRUE(firstIdentity.has_value()) << first;
  EXPECT_EQ(firstIdentity == identityOfFile(second), GetParam().same);
  // The same question again through a descriptor: identities found by name and by open file must
  // be comparable with each other.
  const Opened opened(second, OpenFor::Reading);
  EXPECT_EQ(firstIdentity == identityOfOpenFile(opened.descriptor()), GetParam().same);
}

const IdentityCase kIdentityCases[] = {
    {"OneNameTwice",
     [](const fs::path& folder) {
       writeFile(folder / "game.keys", "0 Esc\n");
       // The second name goes into sub and back out, so that folder has to exist for the name to
       // lead anywhere.
       fs::create_directory(folder / "sub");
       return std::pair{folder / "game.keys", folder / "sub" / ".." / "game.keys"};
     },
     true},
    // Windows gives every file 0 as its device and inode numbers.
    {"TwoFilesAlike",
     [](const fs::path& folder) {
       writeFile(folder / "game.keys", "0 Esc\n");
       // The same bytes as in the other file, so that equal contents or lengths cannot pass for
       // one identity.
       writeFile(folder / "trace.jsonl", "0 Esc\n");
       return std::pair{folder / "game.keys", folder / "trace.jsonl"};
     },
     false},
    {"AHardLink",
     [](const fs::path& folder) {
       writeFile(folder / "game.keys", "0 Esc\n");
       fs::create_hard_link(folder / "game.keys", folder / "other name");
       return std::pair{folder / "game.keys", folder / "other name"};
     },
     true},
    {"AFileAndItsFolder",
     [](const fs::path& folder) {
       writeFile(folder / "game.keys", "0 Esc\n");
       // The folder comes first because the test opens the second name for reading, which has to
       // be a file.
       return std::pair{folder, folder / "game.keys"};
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Names, FileIdentityTest, ::testing::ValuesIn(kIdentityCases), CaseName{});

TEST_F(SystemFilesTest, ReplacingAFileTakesItsPlaceInOneStep) {
  writeFile(folder / "picture.png", "the user's picture");
  writeFile(folder / ".new", "the new picture");
  EXPECT_EQ(replaceFile(folder / ".new", folder / "picture.png"), 0);
  EXPECT_EQ(contentsOf(folder / "picture.png"), "the new picture");
  EXPECT_EQ(namesIn(folder), std::set<std::string>{"picture.png"});
}

TEST_F(SystemFilesTest, ASecondLockOfAFileIsHeldOff) {
  const Opened first(folder / "game.keys", OpenFor::ReadingAndWriting);
  // A second open in the same process: the lock has to belong to the open file and not to the
  // process, or both would get it.
  const Opened second(folder / "game.keys", OpenFor::ReadingAndWriting);
  EXPECT_EQ(lockFile(first.descriptor()), Locked::Yes);
  EXPECT_EQ(lockFile(second.descriptor()), Locked::HeldElsewhere);
  // The lock keeps out lockers, not readers.
  writeFile(folder / "game.keys", "0 Esc\n");
  EXPECT_EQ(contentsOf(folder / "game.keys"), "0 Esc\n");
}

// Line ends, a Ctrl+Z and a byte of no text go through as they are.
TEST_F(SystemFilesTest, BytesAreWrittenAndReadAsTheyAre) {
  const std::string bytes = "0 Esc\n1 Enter\r\n\x1a\xff";
  {
    const Opened out(folder / "bytes", OpenFor::WritingNew);
    // One call is expected to take all 17 bytes: 6 and 9 for the two lines, then the last 2.
    EXPECT_EQ(writeSome(out.descriptor(), bytes.data(), bytes.size()), static_cast<std::ptrdiff_t>(bytes.size()));
  }
  EXPECT_EQ(contentsOf(folder / "bytes"), bytes);
  const Opened in(folder / "bytes", OpenFor::Reading);
  // Longer than the 17 bytes written, so that bytes added on the way would show up in the
  // comparison.
  std::string read(64, '\0');
  read.resize(static_cast<std::size_t>(readSome(in.descriptor(), read.data(), read.size())));
  EXPECT_EQ(read, bytes);
}

TEST_F(SystemFilesTest, ANewFileIsNeverOneThatExists) {
  writeFile(folder / "game.keys", "0 Esc\n");
  EXPECT_EQ(openFile(folder / "game.keys", OpenFor::WritingNew), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(contentsOf(folder / "game.keys"), "0 Esc\n");
}

TEST_F(SystemFilesTest, AFileIsCutToItsLength) {
  writeFile(folder / "game.keys", "0 Esc\n3 Space\n");
  {
    const Opened file(folder / "game.keys", OpenFor::WritingExisting);
    // 6 is the length of "0 Esc\n", so the second line goes. Had the opening emptied the file, the
    // cut would have lengthened it instead and the contents would differ.
    EXPECT_EQ(truncateFile(file.descriptor(), 6), 0);
  }
  EXPECT_EQ(contentsOf(folder / "game.keys"), "0 Esc\n");
}

TEST_F(SystemFilesTest, KindsOfFiles) {
  writeFile(folder / "game.keys", "0 Esc\n");
  EXPECT_EQ(kindOfFile(folder / "game.keys"), FileKind::Regular);
  EXPECT_EQ(kindOfFile(folder), FileKind::Folder);
  EXPECT_EQ(kindOfFile(folder / "missing"), FileKind::Missing);
  EXPECT_EQ(kindOfFile(nullDevice()), FileKind::CharacterDevice);
  const Opened file(folder / "game.keys", OpenFor::Reading);
  EXPECT_EQ(kindOfOpenFile(file.descriptor()), FileKind::Regular);
  const Opened nothing(nullDevice(), OpenFor::WritingExisting);
  EXPECT_EQ(kindOfOpenFile(nothing.descriptor()), FileKind::CharacterDevice);
}

// A name beyond ASCII, as UTF-8 on the command line, names the same file
// that the system lists.
TEST_F(SystemFilesTest, PathsAreTheTextOfTheirNames) {
  // Written as escaped bytes, so the name does not depend on the encoding the compiler assumes for
  // the source.
  const std::string name = "partie \xc3\xa9t\xc3\xa9 \xe2\x98\x83.keys";  // "partie été ☃.keys"
  { const Opened made(folder / pathFromText(name), OpenFor::WritingNew); }
  EXPECT_EQ(namesIn(folder), std::set<std::string>{name});
  EXPECT_EQ(textOfPath(pathFromText(name)), name);
}

}  // namespace
}  // namespace kestovan
