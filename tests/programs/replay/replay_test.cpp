/*
 * Runs whole games from short key schedules through runReplay and judges them by what they leave
 * behind: the result, the trace, the PNGs and the GIF, written into a temporary folder. An output
 * is asked for by setting its path, so a test sets those that it looks at. The first tests follow
 * games to their endings and compare with a second run on a headless device. The later ones cover
 * repeatable output, the tick limit, timing and outputs that cannot be written.
 */
#include "programs/replay/replay.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "platform/files/output_file.h"
#include "platform/recording/key_file.h"
#include "platform/screen/picture_render.h"
#include "platform/system/system_files.h"
#include "programs/replay/command_line.h"
#include "programs/replay/trace_field.h"
#include "support/case_name.h"
#include "support/file_size_limit.h"
#include "support/headless_game.h"
#include "support/png_reader.h"
#include "support/shown_colours.h"
#include "support/temporary_folder.h"

namespace kestovan::replay {
namespace {

using testing::CaseName;

namespace fs = std::filesystem;

// A schedule that does not parse makes std::get throw, so a mistake in a test's keys fails that
// test instead of playing another game.
CompactInputs keysOf(std::string_view text) { return std::get<KeySchedule>(parseKeySchedule(text)).inputs; }

std::string contentsOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The line ends are dropped, and a line end at the close of the file adds no empty line.
std::vector<std::string> linesOf(const fs::path& file) {
  std::istringstream in(contentsOf(file));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

using testing::traceField;

// Relies on "frame" being the first field of a frame's line; the lines of events are told apart by
// this.
bool isFrame(const std::string& line) { return line.starts_with("{\"frame\":"); }

// Total display time of a GIF in hundredths of a second.
int gifDuration_cs(const fs::path& file) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(textOfPath(file).c_str(), &error);
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK) throw std::runtime_error("not a GIF");
  int duration_cs = 0;
  for (int i = 0; i < gif->ImageCount; ++i) {
    // Starts at zero, so an image without a control block adds no time. Since the delays are
    // summed, the result does not depend on how many frames share a still.
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    duration_cs += control.DelayTime;
  }
  DGifCloseFile(gif, &error);
  return duration_cs;
}

class ReplayTest : public ::testing::Test {
 protected:
  testing::TemporaryFolder folder;
  // Refers to the path inside `folder`, which must therefore be declared before it.
  const fs::path& directory = folder.path();

  // Works on its own copy of the settings, so one set can be sent to two folders. `under` must
  // exist already, while its "frames" folder is made by the run.
  ReplaySettings withEveryOutput(ReplaySettings settings, const fs::path& under) const {
    settings.tracePath = under / "trace.jsonl";
    settings.framesDirectory = under / "frames";
    settings.finalPicturePath = under / "final.png";
    settings.gifPath = under / "game.gif";
    return settings;
  }
};

// The title screen's pause, then "just play the game".
constexpr std::string_view kStartPlaying = "0 Enter\n1 2\n";

// One game and its expected end: `outcome` is the word in the summary line, `outcomeValue` the
// number that the trace gives for it.
struct WholeGame {
  const char* name;
  std::string keys;
  const char* outcome;
  float outcomeValue;
  std::vector<const char*> explosionSizes;  // in the order they happen
};
void PrintTo(const WholeGame& c, std::ostream* os) { *os << c.name; }

// ReplayTest is already a ::testing::Test, so the parameter comes in through WithParamInterface
// and not through TestWithParam, which would add a second one.
class WholeGameTest : public ReplayTest, public ::testing::WithParamInterface<WholeGame> {};

TEST_P(WholeGameTest, EndsThroughItsOwnEndingAsTheTraceAndFinalPictureShow) {
  const WholeGame& game = GetParam();
  ReplaySettings settings;
  settings.keys = keysOf(game.keys);
  settings.tracePath = directory / "trace.jsonl";
  settings.finalPicturePath = directory / "final.png";

  const ReplayResult result = runReplay(settings);

  // A game that is lost or quit also gives exit code 0: it reached an ending of its own.
  EXPECT_EQ(exitCodeOf(result), 0);
  // The text " frames=" after the outcome makes sure that the whole word is compared, not just its
  // beginning.
  EXPECT_TRUE(summaryLine(result.summary).starts_with(std::string("outcome=") + game.outcome + " frames="))
      << summaryLine(result.summary);
  const std::vector<std::string> trace = linesOf(*settings.tracePath);
  std::vector<std::string> frames;
  std::vector<std::string> explosionSizes;
  for (const std::string& line : trace) {
    if (isFrame(line)) frames.push_back(line);
    // traceField gives the value as it is written in the line, so a string keeps its quotes and a
    // size is compared as text.
    if (traceField(line, "event") == "\"explode\"") explosionSizes.push_back(traceField(line, "size"));
  }
  ASSERT_EQ(static_cast<int>(frames.size()), result.summary.frames);
  EXPECT_EQ(traceField(frames.front(), "frame"), "1");
  EXPECT_EQ(traceField(frames.back(), "frame"), std::to_string(result.summary.frames));
  EXPECT_EQ(std::stof(traceField(frames.back(), "outcome")), game.outcomeValue);
  // The last frame need not fall on the last tick of the run, so this is an upper bound and not an
  // equality.
  EXPECT_LE(std::stoul(traceField(frames.back(), "tick")), result.summary.ticks);
  EXPECT_EQ(explosionSizes, std::vector<std::string>(game.explosionSizes.begin(), game.explosionSizes.end()));

  // The same keys on a device of our own: the picture before the text mode.
  testing::HeadlessGame reference;
  // The keys are put on the device before the program starts, at the same ticks as in the replay,
  // and the picture is read after runProgram has returned.
  for (const ScheduledInput& key : settings.keys) reference.device.schedule(key.tick, key.input);
  reference.runProgram();
  const Picture& expected = *reference.device.lastPicture();
  const std::optional<testing::PngContents> final = testing::readPng(*settings.finalPicturePath);
  ASSERT_TRUE(final);
  EXPECT_EQ(final->width, kScreenWidth);
  EXPECT_EQ(final->height, kScreenHeight);
  EXPECT_EQ(final->colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(final->bitDepth, 8);
  std::vector<std::uint32_t> palette;
  for (const Rgb6 entry : expected.palette) palette.push_back(testing::shownRgb(entry));
  // Compares the palette and then the indices, not just the colours they make. The PNG must keep
  // the screen's own numbering, even where two entries look the same.
  EXPECT_EQ(final->palette, palette);
  EXPECT_TRUE(std::ranges::equal(final->pixels, expected.pixels));
}

// The schedules carry on from kStartPlaying, with the tick at the start of a line. The lost game
// has no further keys and must come to its end alone; the game that is quit expects no explosion
// at all.
const WholeGame kWholeGames[] = {
    {"WonWithTwoShots",
     std::string(kStartPlaying) + "5 F1 \"30\" Enter \"44\" Enter  # the red castle\n"
                                  "103 F1 \"20\" Enter \"36\" Enter  # the last tank\n",
     "won",
     kWon,
     {"50", "30"}},
    {"LostWithoutAShot", std::string(kStartPlaying), "lost", kLost, {"50"}},
    {"QuitWithEsc", std::string(kStartPlaying) + "40 Esc\n", "quit", kQuit, {}},
};

INSTANTIATE_TEST_SUITE_P(Games, WholeGameTest, ::testing::ValuesIn(kWholeGames), CaseName{});

TEST_F(ReplayTest, TheExampleKeyFileWins) {
  ReplaySettings settings;
  // KESTOVAN_EXAMPLES_DIR has to be a string literal, as it is joined with the file's name while
  // compiling.
  settings.keys = readKeyFile(KESTOVAN_EXAMPLES_DIR "/won-game.keys").inputs;
  EXPECT_TRUE(summaryLine(runReplay(settings).summary).starts_with("outcome=won "));
}

TEST_F(ReplayTest, SameSettingsGiveTheSameBytes) {
  ReplaySettings settings;
  // Eight hours and 12.34 seconds. The start time is part of the settings, so both runs begin at
  // the same clock.
  settings.startCentiseconds = 8 * kCentisecondsPerHour + 1234;
  settings.keys = keysOf(std::string(kStartPlaying) + "5 F1 \"60\" Enter \"50\" Enter\n90 Esc\n");
  // Both folders are made beforehand, because a run does not create a missing folder for its
  // trace.
  fs::create_directories(directory / "first");
  fs::create_directories(directory / "second");
  const ReplayResult first = runReplay(withEveryOutput(settings, directory / "first"));
  const ReplayResult second = runReplay(withEveryOutput(settings, directory / "second"));

  EXPECT_EQ(summaryLine(first.summary), summaryLine(second.summary));
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(directory / "first")) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const fs::path twin = directory / "second" / fs::relative(entry.path(), directory / "first");
    // Compares inside ASSERT_TRUE so that a failure prints the file's name and not the bytes of
    // two pictures. A missing twin reads as empty and so differs from a file with contents.
    ASSERT_TRUE(contentsOf(entry.path()) == contentsOf(twin)) << twin;
  }
  // Guards the loop above, which would also pass if the first run had written nothing.
  EXPECT_EQ(files, first.summary.ticks + 3);  // a picture per tick, the trace, the final picture and the GIF
}

TEST_F(ReplayTest, StopsAtTheTickLimitWithThePictureOfTheLastTick) {
  ReplaySettings settings = withEveryOutput({}, directory);
  settings.keys = keysOf(kStartPlaying);
  settings.maxTicks = 40;

  const ReplayResult result = runReplay(settings);

  EXPECT_EQ(result.end, RunEnd::TickLimit);
  // Running into the limit has an exit code of its own, different from the 0 of a game that ended,
  // and the summary still says "playing".
  EXPECT_EQ(exitCodeOf(result), 3);
  EXPECT_EQ(result.summary.ticks, 40u);
  EXPECT_TRUE(summaryLine(result.summary).starts_with("outcome=playing frames="));
  // The pictures are numbered from 0, so 40 ticks end with 000039, and 000040 would be one too
  // many.
  EXPECT_TRUE(fs::exists(directory / "frames" / "000039.png"));
  EXPECT_FALSE(fs::exists(directory / "frames" / "000040.png"));
  EXPECT_TRUE(contentsOf(directory / "final.png") == contentsOf(directory / "frames" / "000039.png"));
}

TEST_F(ReplayTest, FramesShowEachTickInItsDisplayMode) {
  ReplaySettings settings;
  // Enter comes at tick 3, so picture 0 still shows the title in text mode. After the 2 at tick 6
  // the game goes on to graphics, which picture 19, the last within the limit of 20, must show.
  settings.keys = keysOf("3 Enter\n6 2\n");
  settings.framesDirectory = directory / "frames";
  settings.maxTicks = 20;
  runReplay(settings);

  const std::optional<testing::PngContents> title = testing::readPng(directory / "frames" / "000000.png");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->width, kTextPictureWidth);
  EXPECT_EQ(title->height, kTextPictureHeight);
  EXPECT_EQ(title->colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(title->palette.size(), 16u);
  const std::optional<testing::PngContents> battlefield = testing::readPng(directory / "frames" / "000019.png");
  ASSERT_TRUE(battlefield);
  EXPECT_EQ(battlefield->width, kScreenWidth);
  EXPECT_EQ(battlefield->colourType, PNG_COLOR_TYPE_PALETTE);
}

TEST_F(ReplayTest, TheGifPlaysAtTheClocksPaceThenHoldsTheEnd) {
  ReplaySettings settings;
  settings.keys = keysOf(std::string(kStartPlaying) + "30 Esc\n");
  settings.gifPath = directory / "game.gif";
  const ReplayResult result = runReplay(settings);

  constexpr int kEndHeld_cs = 300;
  // The total is rounded once, for the whole run. If the delay of a tick were rounded by itself,
  // the errors would add up and the GIF would drift away from the clock.
  EXPECT_EQ(gifDuration_cs(*settings.gifPath),
            std::llround(result.summary.ticks * 100 / kTicksPerSecond) + kEndHeld_cs);
}

TEST_F(ReplayTest, AnOutputThatCannotBeWrittenIsAnError) {
  ReplaySettings settings;
  settings.keys = keysOf(std::string(kStartPlaying) + "3 Esc\n");
  // The parent folder does not exist and the run must not make it, so the trace cannot be opened.
  settings.tracePath = directory / "no such directory" / "trace.jsonl";
  EXPECT_THROW(runReplay(settings), FileWriteError);
}

TEST_F(ReplayTest, AFailedRunLeavesTheOutputsOfTheRunBeforeAsTheyWere) {
  // The frames are whole files each, written as the run goes.
  ReplaySettings settings = withEveryOutput({}, directory);
  settings.framesDirectory.reset();
  settings.keys = keysOf(kStartPlaying);
  // Known contents in the three places, so that a file the run has touched shows up below.
  for (const char* file : {"trace.jsonl", "final.png", "game.gif"}) {
    std::ofstream(directory / file) << "the run before";
  }
  try {
    // Declared inside the try block, so it is gone before the files are read and compared. The
    // trace has to outgrow these 16384 bytes for the write to fail.
    const testing::FileSizeLimit limit(std::uint64_t{16} * 1024);  // far less than the trace takes
    if (!limit.holds()) GTEST_SKIP() << "this system limits no file's size";
    runReplay(settings);
    FAIL() << "the run wrote its outputs";
  } catch (const FileWriteError& error) {
    // The message must end with the system's own reason, which shows that the limit stopped the
    // run and not some other failure.
    EXPECT_TRUE(std::string_view(error.what()).ends_with(": File too large")) << error.what();
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(directory)) files.push_back(entry.path().filename());
  // A directory is listed in no fixed order, so the names are sorted before they are compared. The
  // exact list also shows that the failed run left no half-written file beside the old ones.
  std::ranges::sort(files);
  const std::vector<fs::path> expected{"final.png", "game.gif", "trace.jsonl"};
  ASSERT_EQ(files, expected);
  for (const fs::path& file : files) EXPECT_EQ(contentsOf(directory / file), "the run before") << file;
}

TEST_F(ReplayTest, AFolderInThePlaceOfTheFinalPictureIsRefusedBeforeTheRun) {
  ReplaySettings settings;
  settings.keys = keysOf(kStartPlaying);
  settings.tracePath = directory / "trace.jsonl";
  settings.finalPicturePath = directory / "final.png";
  fs::create_directory(*settings.finalPicturePath);

  EXPECT_THROW(runReplay(settings), FileWriteError);
  EXPECT_TRUE(fs::is_directory(*settings.finalPicturePath));
  // The trace could have been written, so its absence shows that the refusal came before the run
  // put anything in the folder.
  EXPECT_FALSE(fs::exists(*settings.tracePath));
}

}  // namespace
}  // namespace kestovan::replay
