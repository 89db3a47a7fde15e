/*
 * Checks that a picture is written as two PNG files, one at its own size and one stretched to 1600
 * x 1200, and that ScreenshotSaver names, numbers and reports them. The file tests build a
 * patterned picture, write it beneath a temporary folder, read the PNGs back and compare them with
 * the picture's own data or with a fresh rendering. The saver works on another thread, so its
 * tests poll for its news before they save again or look at the results. Two of them hand the
 * saver a writer of their own to control or observe that thread.
 */
#include "platform/sdl/screenshot.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/picture_layout.h"
#include "platform/system/system_files.h"
#include "support/case_name.h"
#include "support/png_reader.h"
#include "support/shown_colours.h"
#include "support/temporary_folder.h"

namespace kestovan::sdl {
namespace {

using testing::CaseName;
using testing::readPng;
using testing::readPngAsRgb;
using testing::shownRgb;

Picture graphicsPicture() {
  Picture picture;
  picture.mode = DisplayMode::Graphics;
  // 251 is prime and does not divide the row length, so neighbours differ both ways: by 7 across
  // and, as 320 * 7 % 251 is 232, from row to row too. A shifted or transposed picture therefore
  // shows up.
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = static_cast<std::uint8_t>(i * 7 % 251);
  for (std::size_t i = 0; i < picture.palette.size(); ++i) {
    // Each channel stays within 0..63 and no two of the 256 entries are alike, since entries with
    // the same i % 64 differ in i / 4. A wrong index thus always gives a wrong colour.
    picture.palette[i] = Rgb6{static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>(63 - i % 64),
                              static_cast<std::uint8_t>(i / 4)};
  }
  return picture;
}

Picture textPicture() {
  Picture picture;
  for (std::size_t i = 0; i < picture.cells.size(); ++i) {
    // The attribute stays below 128, which leaves the blink bit clear: only the cursor depends on
    // the blink phase.
    picture.cells[i] = TextCell{static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>(i % 128)};
  }
  picture.cursorRow = 3;
  picture.cursorColumn = 5;
  return picture;
}

testing::RgbPicture rendered(const Picture& picture, BlinkPhase phase) {
  testing::RgbPicture rgb{renderedWidth(picture), renderedHeight(picture), {}};
  // renderPicture fills the storage it is handed, so the vector must have its full size first.
  rgb.pixels.resize(pixelCount({rgb.width, rgb.height}));
  renderPicture(picture, phase, rgb.pixels);
  return rgb;
}

// Where the centre of picture pixel (x, y) lies in the 4:3 shot.
std::pair<int, int> centreInShot(const Picture& picture, int x, int y) {
  const int width = renderedWidth(picture);
  const int height = renderedHeight(picture);
  // Doubling the coordinates keeps the half pixel in whole numbers. For a picture 720 wide, pixel
  // 0 lands on 1 * 1600 / 1440 = 1 and pixel 719 on 1439 * 1600 / 1440 = 1598.
  return {(2 * x + 1) * kFourByThreeShot.width / (2 * width), (2 * y + 1) * kFourByThreeShot.height / (2 * height)};
}

// Every picture pixel at its centre in the 4:3 shot; the count of those that differ.
int centresDiffering(const Picture& picture, BlinkPhase phase, const testing::RgbPicture& shot) {
  const auto expected = rendered(picture, phase);
  int differing = 0;
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      const auto [shotX, shotY] = centreInShot(picture, x, y);
      differing += shot.at(shotX, shotY) != expected.at(x, y) ? 1 : 0;
    }
  }
  return differing;
}

class ScreenshotTest : public ::testing::Test {
 protected:
  // Declared before the paths, because members are initialised in this order and the paths are
  // built from it.
  testing::TemporaryFolder temporary;
  // Has no extension: the writer adds ".png" and "-4x3.png" to it.
  std::filesystem::path base = temporary.path() / "shot";
  std::filesystem::path raw = temporary.path() / "shot.png";
  std::filesystem::path fourByThree = temporary.path() / "shot-4x3.png";
};

TEST_F(ScreenshotTest, GraphicsPictureIsSavedIndexedWithItsPalette) {
  const Picture picture = graphicsPicture();
  writeScreenshot(picture, BlinkPhase::Shown, base);

  const auto png = readPng(raw);
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->width, 320);
  EXPECT_EQ(png->height, 200);
  ASSERT_EQ(png->palette.size(), 256u);
  for (std::size_t i = 0; i < 256; ++i) EXPECT_EQ(png->palette[i], shownRgb(picture.palette[i])) << i;
  // The PNG's pixels are compared as palette indices, widened to the reader's 32-bit type, so a
  // file with the right colours but renumbered entries would fail.
  EXPECT_EQ(png->pixels, std::vector<std::uint32_t>(picture.pixels.begin(), picture.pixels.end()));
}

TEST_F(ScreenshotTest, GraphicsPictureIn4By3IsFiveBySixBlocks) {
  const Picture picture = graphicsPicture();
  writeScreenshot(picture, BlinkPhase::Shown, base);

  const auto shot = readPngAsRgb(fourByThree);
  ASSERT_TRUE(shot.has_value());
  ASSERT_EQ(shot->width, 1600);
  ASSERT_EQ(shot->height, 1200);
  const auto expected = rendered(picture, BlinkPhase::Shown);
  int differing = 0;
  for (int y = 0; y < 1200; ++y) {
    for (int x = 0; x < 1600; ++x) {
      // 1600 / 320 is 5 and 1200 / 200 is 6, so every shot pixel has one source: (1599, 1199)
      // comes from (319, 199). Differences are counted, as an expectation for each of 1,920,000
      // pixels could flood the output.
      differing += shot->at(x, y) != expected.at(x / 5, y / 6) ? 1 : 0;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(ScreenshotTest, TextPictureIsSavedAsTheMonitorShowsIt) {
  const Picture picture = textPicture();
  writeScreenshot(picture, BlinkPhase::Hidden, base);

  const auto png = readPngAsRgb(raw);
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->width, 720);
  EXPECT_EQ(png->height, 400);
  EXPECT_EQ(png->pixels, rendered(picture, BlinkPhase::Hidden).pixels);

  const auto shot = readPngAsRgb(fourByThree);
  ASSERT_TRUE(shot.has_value());
  ASSERT_EQ(shot->width, 1600);
  ASSERT_EQ(shot->height, 1200);
  // 1600 / 720 is not whole, so picture pixels have edges inside shot pixels; only the centres
  // have a colour that can be foretold.
  EXPECT_EQ(centresDiffering(picture, BlinkPhase::Hidden, *shot), 0);
}

// A fixed time makes the file names predictable and lets repeated saves collide. tm_year counts
// from 1900 and tm_mon from 0, so 4 is May.
std::tm mayDayAfternoon() {
  std::tm time{};
  time.tm_year = 2024 - 1900;
  time.tm_mon = 4;
  time.tm_mday = 1;
  time.tm_hour = 14;
  time.tm_min = 3;
  time.tm_sec = 22;
  return time;
}

// The saver's news once its screenshot is written (nothing after half a minute).
std::optional<std::string> newsWhenDone(ScreenshotSaver& saver) {
  for (int i = 0; i < 3000; ++i) {
    // Reading the news takes it away, so a caller who needs the text has to keep this result.
    if (std::optional<std::string> news = saver.news()) return news;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

TEST_F(ScreenshotTest, SaverNamesByTimeAndNumbersRepeats) {
  ScreenshotSaver saver;
  saver.save(graphicsPicture(), BlinkPhase::Shown, temporary.path(), mayDayAfternoon());
  // Waited for although the text is dropped: a save made while the first is still being written
  // would be skipped.
  newsWhenDone(saver);
  saver.save(textPicture(), BlinkPhase::Shown, temporary.path(), mayDayAfternoon());
  newsWhenDone(saver);

  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(temporary.path())) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names,
            (std::set<std::string>{"kestovan-2024-05-01-14-03-22.png", "kestovan-2024-05-01-14-03-22-4x3.png",
                                   "kestovan-2024-05-01-14-03-22-2.png", "kestovan-2024-05-01-14-03-22-2-4x3.png"}));
  // Only the text picture is 720 wide, so the number went to the second save.
  EXPECT_EQ(readPng(temporary.path() / "kestovan-2024-05-01-14-03-22-2.png")->width, 720);
}

// What the system says of a file made beneath one that is no folder.
std::string whyNoFileBeneath(const std::filesystem::path& file) {
  const int descriptor = openFile(file / "new", OpenFor::WritingNew);
  // Copied at once, because closeFile may change errno.
  const int error = errno;
  if (descriptor >= 0) closeFile(descriptor);
  return std::strerror(error);
}

struct SaverNews {
  const char* name;
  bool folderIsAFile;
  const char* words;  // the news: these words, then the picture's file, and why not where it was not saved
  bool saved;
};

void PrintTo(const SaverNews& c, std::ostream* os) { *os << c.name; }

// ScreenshotTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SaverNewsTest : public ScreenshotTest, public ::testing::WithParamInterface<SaverNews> {};

TEST_P(SaverNewsTest, TellsWhereTheScreenshotWentOrWhyNot) {
  const std::filesystem::path folder = temporary.path() / "pictures";
  if (GetParam().folderIsAFile) {
    // The unnamed stream creates an empty file and closes it at the end of the statement.
    std::ofstream{folder};
  } else {
    std::filesystem::create_directory(folder);
  }
  ScreenshotSaver saver;
  saver.save(graphicsPicture(), BlinkPhase::Shown, folder, mayDayAfternoon());

  const std::filesystem::path file = folder / "kestovan-2024-05-01-14-03-22.png";
  // The reason is obtained by provoking the same failure here, so the test does not depend on the
  // system's wording.
  const std::string reason = GetParam().saved ? "" : ": " + whyNoFileBeneath(folder);
  EXPECT_EQ(newsWhenDone(saver), GetParam().words + textOfPath(file) + reason);
  EXPECT_EQ(saver.news(), std::nullopt);
}

const SaverNews kSaverNews[] = {
    {"Saved", false, "screenshot saved as ", true},
    {"NotSaved", true, "screenshot not saved: cannot write ", false},
};

INSTANTIATE_TEST_SUITE_P(Folders, SaverNewsTest, ::testing::ValuesIn(kSaverNews), CaseName{});

TEST_F(ScreenshotTest, APressWhileTheOneBeforeIsBeingWrittenIsSkipped) {
  std::promise<void> released;
  std::shared_future<void> release = released.get_future().share();
  std::vector<std::filesystem::path> written;
  // The writer uses release and written by reference, so both are declared before the saver and
  // outlive it. It blocks until the promise is fulfilled, which guarantees that the second save
  // finds the first unfinished.
  ScreenshotSaver saver([&](const Picture&, BlinkPhase, const std::filesystem::path& baseName) {
    release.wait();
    written.push_back(baseName);
  });

  saver.save(graphicsPicture(), BlinkPhase::Shown, temporary.path(), mayDayAfternoon());
  saver.save(graphicsPicture(), BlinkPhase::Shown, temporary.path(), mayDayAfternoon());
  // Read before the release, so that this message is out of the way when the next wait looks for
  // the saved one.
  EXPECT_EQ(saver.news(), "screenshot skipped: still saving the one before");
  // The future stays ready from here on, so the third save does not block.
  released.set_value();
  EXPECT_EQ(newsWhenDone(saver),
            "screenshot saved as " + (temporary.path() / "kestovan-2024-05-01-14-03-22.png").string());
  saver.save(graphicsPicture(), BlinkPhase::Shown, temporary.path(), mayDayAfternoon());
  newsWhenDone(saver);

  // The skipped press uses up no number, and the third gets "-2" although this writer creates no
  // file.
  EXPECT_EQ(written, (std::vector<std::filesystem::path>{temporary.path() / "kestovan-2024-05-01-14-03-22",
                                                         temporary.path() / "kestovan-2024-05-01-14-03-22-2"}));
}

TEST_F(ScreenshotTest, OneThreadOfItsOwnWritesEveryScreenshot) {
  std::vector<std::thread::id> writers;
  ScreenshotSaver saver(
      [&](const Picture&, BlinkPhase, const std::filesystem::path&) { writers.push_back(std::this_thread::get_id()); });
  for (int shot = 0; shot < 3; ++shot) {
    saver.save(graphicsPicture(), BlinkPhase::Shown, temporary.path(), mayDayAfternoon());
    // Waiting after each shot keeps the next from being skipped and lets the writer finish with
    // the vector before it is read.
    newsWhenDone(saver);
  }

  ASSERT_EQ(writers.size(), 3U);
  EXPECT_NE(writers[0], std::this_thread::get_id());
  EXPECT_EQ(writers[1], writers[0]);
  EXPECT_EQ(writers[2], writers[0]);
}

}  // namespace
}  // namespace kestovan::sdl
