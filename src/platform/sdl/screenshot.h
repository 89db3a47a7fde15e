#pragma once

#include <ctime>
#include <filesystem>
#include <future>
#include <set>
#include <vector>

#include "platform/picture.h"
#include "platform/picture_render.h"
#include "platform/sdl/picture_layout.h"

namespace kestovan::sdl {

inline constexpr Size kFourByThreeShot{1600, 1200};

// Writes `<base>.png`, the picture pixel for pixel (320 x 200 with its palette
// in the graphics mode, 720 x 400 in the text mode), and `<base>-4x3.png`, the
// picture as a 1600 x 1200 monitor shows it. Throws PngWriteError or
// DisplayUnavailable.
void writeScreenshot(const Picture& picture, BlinkPhase phase, const std::filesystem::path& base);

// Saves screenshots in the background, so the game does not wait for them.
class ScreenshotSaver {
 public:
  ScreenshotSaver() = default;
  ScreenshotSaver(const ScreenshotSaver&) = delete;
  ScreenshotSaver& operator=(const ScreenshotSaver&) = delete;
  // Waits for the screenshots still being written.
  ~ScreenshotSaver() = default;

  // Saves the picture as `<folder>/kestovan-<date>-<time>` (with a number
  // after it when that is taken); a failure is one line on standard error.
  void save(const Picture& picture, BlinkPhase phase, const std::filesystem::path& folder, const std::tm& localTime);

 private:
  std::filesystem::path freeBase(const std::filesystem::path& folder, const std::tm& localTime);

  std::set<std::filesystem::path> basesUsed_;
  std::vector<std::future<void>> writing_;
};

}  // namespace kestovan::sdl
