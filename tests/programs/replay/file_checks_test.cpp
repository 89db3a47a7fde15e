/*
 * Takes a table of replay command lines through the parser and then through checkFiles, and
 * compares the refusal that comes back with the expected text. A case first prepares its temporary
 * folder, and its arguments and expected message are written with "@/", which inFolder turns into
 * that folder's real path on both sides. An empty expected refusal means that checkFiles has to
 * return without throwing.
 */
#include "programs/replay/file_checks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/output_file.h"
#include "support/case_name.h"
#include "support/special_files.h"
#include "support/temporary_folder.h"

namespace kestovan::replay {
namespace {

using testing::CaseName;

namespace fs = std::filesystem;

// Makes what a case needs in the folder; false when this test cannot.
using Preparation = std::function<bool(const fs::path& folder)>;

bool nothing(const fs::path&) { return true; }

bool keyFile(const fs::path& folder) {
  std::ofstream(folder / "game.keys") << "0 Esc\n";
  return true;
}

struct FilesCase {
  const char* name;
  Preparation prepare;
  std::vector<std::string> arguments;  // "@/" stands for the case's folder
  std::string refusal;                 // after the folder's name where it has "@/"; empty when all is well
};

void PrintTo(const FilesCase& c, std::ostream* os) { *os << c.name; }

class FileChecksTest : public ::testing::TestWithParam<FilesCase> {
 protected:
  testing::TemporaryFolder temporary;

  // Replaces the "@" alone and keeps the slash, so "@/out" becomes the folder's path followed by
  // "/out". The search starts again from the front after a replacement, so the loop ends only if
  // the folder's path brings in no "@/" of its own.
  std::string inFolder(std::string text) const {
    for (std::size_t at = text.find("@/"); at != std::string::npos; at = text.find("@/")) {
      text.replace(at, 1, temporary.path().string());
    }
    return text;
  }
};

TEST_P(FileChecksTest, RefuseWhatTheRunCannotUse) {
  const FilesCase& c = GetParam();
  if (!c.prepare(temporary.path())) GTEST_SKIP() << "this system does not let the test make the file it needs";
  std::vector<std::string> arguments;
  for (const std::string& argument : c.arguments) arguments.push_back(inFolder(argument));
  // The views point into the strings of `arguments`, so that vector must be filled before they are
  // made and must not change while they are in use.
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  const auto parsed = parseCommandLine(views);
  // A command line that does not parse ends the case here, so a refusal compared below comes from
  // checkFiles. The message is read from the variant only on failure, when it does hold a string.
  ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed)) << std::get<std::string>(parsed);

  // Stays empty when nothing is thrown, which is what the cases without a refusal expect.
  std::string refusal;
  try {
    checkFiles(std::get<CommandLine>(parsed));
  } catch (const ReplayError& error) {
    refusal = error.what();
  } catch (const FileWriteError& error) {
    refusal = error.what();
  }
  EXPECT_EQ(refusal, inFolder(c.refusal));
}

// The refusals name the options in a fixed order, not in that of the arguments: --frames before
// --trace still gives "--trace and --frames". In "@/sub/../out" the folder `sub` is never made, so
// the two names must be matched without it.
const FilesCase kFilesCases[] = {
    {"DifferentFiles", keyFile, {"--keys", "@/game.keys", "--trace", "@/t", "--final", "@/f.png", "--gif", "@/g"}, ""},
    {"EachOutputOnItsOwnStream", nothing, {"--keys", "-", "--trace", "-"}, ""},
    {"BesideTheFrames", nothing, {"--frames", "@/frames", "--final", "@/frames/final.png"}, ""},
    {"TraceAndFinalByOneName",
     nothing,
     {"--trace", "@/out", "--final", "@/out"},
     "--trace and --final name the same file"},
    {"TraceAndGifByTwoNames",
     nothing,
     {"--trace", "@/out", "--gif", "@/sub/../out"},
     "--trace and --gif name the same file"},
    {"KeysAndTraceThroughALink",
     [](const fs::path& folder) { return testing::makeLink("game.keys", folder / "link") && keyFile(folder); },
     {"--keys", "@/game.keys", "--trace", "@/link"},
     "--keys and --trace name the same file"},
    {"KeysAndGifThroughAHardLink",
     [](const fs::path& folder) {
       // A hard link needs an existing file, so the key file is written first; the link in the
       // case above is made before its target.
       keyFile(folder);
       fs::create_hard_link(folder / "game.keys", folder / "other name");
       return true;
     },
     {"--keys", "@/game.keys", "--gif", "@/other name"},
     "--keys and --gif name the same file"},
    {"FramesAndTraceInOneFolder",
     nothing,
     {"--frames", "@/out", "--trace", "@/out"},
     "--trace and --frames name the same file"},
    {"TwoOutputsOnStandardOutput",
     nothing,
     {"--final", "-", "--gif", "-"},
     "--final and --gif both name standard output"},
    {"FinalAmongTheFrames",
     nothing,
     {"--frames", "@/frames", "--final", "@/frames/000012.png"},
     "--final names one of the pictures of --frames"},
    {"TraceAFolder",
     [](const fs::path& folder) { return fs::create_directory(folder / "out"); },
     {"--trace", "@/out"},
     "cannot write @/out: it is a folder"},
    {"GifAPipe",
     [](const fs::path& folder) { return testing::makePipe(folder / "out"); },
     {"--gif", "@/out"},
     "cannot write @/out: it is a pipe"},
    {"FinalABlockDevice",
     [](const fs::path& folder) { return testing::makeBlockDevice(folder / "out"); },
     {"--final", "@/out"},
     "cannot write @/out: it is a device"},
    {"FramesAFile", keyFile, {"--frames", "@/game.keys"}, "cannot write the frames into @/game.keys: it is no folder"},
};

INSTANTIATE_TEST_SUITE_P(CommandLines, FileChecksTest, ::testing::ValuesIn(kFilesCases), CaseName{});

}  // namespace
}  // namespace kestovan::replay
