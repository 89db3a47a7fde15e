#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <set>
#include <string>
#include <vector>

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
// no more than a single screenshot.
class ScreenshotSaver {
 public:
  using Writer = std::function<void(const Picture&, BlinkPhase, const std::filesystem::path& base)>;

  explicit ScreenshotSaver(Writer write = writeScreenshot);
  ScreenshotSaver(const ScreenshotSaver&) = delete;
  ScreenshotSaver& operator=(const ScreenshotSaver&) = delete;
  // Waits for the screenshot still being written.
  ~ScreenshotSaver() = default;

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

  std::filesystem::path freeBase(const std::filesystem::path& folder, const std::tm& localTime) const;
  void tell(const Outcome& outcome);

  Writer write_;
  std::set<std::filesystem::path> basesUsed_;  // by the screenshots saved
  bool failing_ = false;                       // since the last one saved
  std::optional<std::string> news_;
  std::future<Outcome> writing_;  // last, so that it is waited for first
};

}  // namespace kestovan::sdl
