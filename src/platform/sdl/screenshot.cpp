#include "platform/sdl/screenshot.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/files/png_writer.h"
#include "platform/sdl/picture_presenter.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/system/system_files.h"

namespace kestovan::sdl {

namespace {

std::filesystem::path withSuffix(std::filesystem::path base, const char* suffix) { return base += suffix; }

// The picture as the window shows it in a 4:3 frame of 1600 x 1200.
std::vector<std::uint32_t> fourByThree(std::span<const std::uint32_t> rgb, Size size) {
  const SurfaceHandle surface(
      SDL_CreateRGBSurfaceWithFormat(0, kFourByThreeShot.width, kFourByThreeShot.height, 32, SDL_PIXELFORMAT_RGB888));
  if (surface == nullptr) failWithSdlError("cannot make room for the screenshot");
  const RendererHandle renderer(SDL_CreateSoftwareRenderer(surface.get()));
  if (renderer == nullptr) failWithSdlError("cannot draw the screenshot");
  std::vector<std::uint32_t> shot(pixelCount(kFourByThreeShot));
  PicturePresenter presenter(renderer.get());
  presenter.draw(rgb, size, kFourByThreeShot);
  if (SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_RGB888, shot.data(),
                           kFourByThreeShot.width * static_cast<int>(sizeof(std::uint32_t))) != 0) {
    failWithSdlError("cannot read the screenshot back");
  }
  presenter.forgetTextures();  // before their renderer goes
  return shot;
}

}  // namespace

void writeScreenshot(const Picture& picture, BlinkPhase phase, const std::filesystem::path& base) {
  const Size size{renderedWidth(picture), renderedHeight(picture)};
  std::vector<std::uint32_t> rgb(pixelCount(size));
  renderPicture(picture, phase, rgb);
  if (picture.mode == DisplayMode::Graphics) {
    std::array<std::uint32_t, kPaletteSize> palette{};
    std::transform(picture.palette.begin(), picture.palette.end(), palette.begin(), packedRgb);
    writeIndexedPng(withSuffix(base, ".png"), size.width, size.height, picture.pixels, palette);
  } else {
    writeRgbPng(withSuffix(base, ".png"), size.width, size.height, rgb);
  }
  const std::vector<std::uint32_t> shot = fourByThree(rgb, size);
  writeRgbPng(withSuffix(base, "-4x3.png"), kFourByThreeShot.width, kFourByThreeShot.height, shot);
}

std::filesystem::path ScreenshotSaver::freeBase(const std::filesystem::path& folder, const std::tm& localTime) const {
  std::array<char, 64> name{};
  std::strftime(name.data(), name.size(), "kestovan-%Y-%m-%d-%H-%M-%S", &localTime);
  std::filesystem::path base = folder / name.data();
  for (int number = 2; basesUsed_.contains(base) || std::filesystem::exists(withSuffix(base, ".png")) ||
                       std::filesystem::exists(withSuffix(base, "-4x3.png"));
       ++number) {
    base = folder / (std::string(name.data()) + "-" + std::to_string(number));
  }
  return base;
}

ScreenshotSaver::ScreenshotSaver(Writer write) : write_(std::move(write)) {}

void ScreenshotSaver::save(const Picture& picture, BlinkPhase phase, const std::filesystem::path& folder,
                           const std::tm& localTime) {
  if (writing_.valid() && writing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    news_ = "screenshot skipped: still saving the one before";
    return;
  }
  const std::filesystem::path base = freeBase(folder, localTime);
  try {
    writing_ = std::async(std::launch::async, [this, picture, phase, base] {
      try {
        write_(picture, phase, base);
        return Outcome{base, std::nullopt};
      } catch (const std::exception& error) {
        return Outcome{base, error.what()};
      }
    });
  } catch (const std::exception& error) {
    tell({base, error.what()});
  }
}

std::optional<std::string> ScreenshotSaver::news() {
  if (writing_.valid() && writing_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    tell(writing_.get());
  }
  return std::exchange(news_, std::nullopt);
}

void ScreenshotSaver::tell(const Outcome& outcome) {
  if (!outcome.failure) {
    basesUsed_.insert(outcome.base);
    failing_ = false;
    news_ = "screenshot saved as " + textOfPath(withSuffix(outcome.base, ".png"));
    return;
  }
  if (!std::exchange(failing_, true)) {
    std::fprintf(stderr, "kestovan: the screenshot was not saved: %s\n", outcome.failure->c_str());
  }
  news_ = "screenshot not saved: " + *outcome.failure;
}

}  // namespace kestovan::sdl
