#pragma once

#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/screen/picture.h"
#include "platform/screen/picture_render.h"
#include "platform/sdl/picture_layout.h"

namespace kestovan::sdl {

inline constexpr Size kFourByThreeShot{1600, 1200};

// Writes `<base>.png`, the picture pixel for pixel (320 x 200 with its palette
// in the graphics mode, 720 x 400 in the text mode), and `<base>-4x3.png`, the
// picture as a 1600 x 1200 monitor shows it; each takes the place of an
// earlier file of its name only once it is whole. Throws FileWriteError or
// DisplayUnavailable.
void writeScreenshot(const Picture& picture, BlinkPhase phase, const std::filesystem::path& base);

// Saves screenshots in the background, so the game does not wait for them,
// and one at a time, so that a key held down or pressed in a flurry costs
// no more than a single screenshot. One thread of its own, started with the
// first screenshot, writes them all, so that each finds the memory that the
// one before freed: a new thread for each could start before the one before
// had quite ended, and take fresh memory beside what that one kept.
class ScreenshotSaver {
 public:
  using Writer = std::function<void(const Picture&, BlinkPhase, const std::filesystem::path& base)>;

  explicit ScreenshotSaver(Writer write = writeScreenshot);
  ScreenshotSaver(const ScreenshotSaver&) = delete;
  ScreenshotSaver& operator=(const ScreenshotSaver&) = delete;
  // Waits for the screenshot still being written.
  ~ScreenshotSaver();

  // Starts saving the picture as `<folder>/kestovan-<date>-<time>` (with a
  // number after it when a saved screenshot has taken that), unless the one
  // before is still being written: then this one is skipped. The first of a
  // run of failures is one line on standard error too.
  void save(const Picture& picture, BlinkPhase phase, const std::filesystem::path& folder, const std::tm& localTime);

  // What became of the latest screenshot since the last call, in a few
  // words: where it was saved, or why not.
  std::optional<std::string> news();

 private:
  // What became of one screenshot.
  struct Outcome {
    std::filesystem::path base;
    std::optional<std::string> failure;
  };

  // One screenshot to write.
  struct Job {
    Picture picture;
    BlinkPhase phase;
    std::filesystem::path base;
  };

  std::filesystem::path freeBase(const std::filesystem::path& folder, const std::tm& localTime) const;
  void tell(const Outcome& outcome);
  // The writer thread: each job as it comes, until the saver goes.
  void writeJobs();
  Outcome written(const Job& job) const;

  Writer write_;
  std::set<std::filesystem::path> basesUsed_;  // by the screenshots saved
  bool failing_ = false;                       // since the last one saved
  std::optional<std::string> news_;
  // What the writer thread shares with the game's, under the mutex.
  std::mutex mutex_;
  std::condition_variable jobGiven_;
  std::optional<Job> job_;          // from save() until it is written
  std::optional<Outcome> outcome_;  // from then until news() tells it
  bool ending_ = false;
  std::thread writer_;  // from the first save()
};

}  // namespace kestovan::sdl
