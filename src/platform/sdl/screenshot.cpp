/*
 * Renders a picture to pixels and writes it as two PNG files, with the writing done on one
 * background thread. save() puts a job in the single slot job_, writeJobs() writes it with the
 * mutex released and leaves an outcome, and the next save() or news() turns that into a message.
 * The writer thread touches neither news_, basesUsed_ nor failing_; those belong to the calling
 * side.
 */
#include "platform/sdl/screenshot.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/png_writer.h"
#include "platform/sdl/picture_presenter.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/system/system_files.h"

namespace kestovan::sdl {

namespace {

// Appends to the name itself, without the separator that `/` would add.
std::filesystem::path withSuffix(std::filesystem::path base, const char* suffix) { return base += suffix; }

// Writes the picture as the window shows it in a 4:3 frame of 1600 x 1200,
// from the pixels of the surface it is drawn in.
void writeFourByThree(const std::filesystem::path& file, std::span<const std::uint32_t> rgb, Size size) {
  const SurfaceHandle surface(
      SDL_CreateRGBSurfaceWithFormat(0, kFourByThreeShot.width, kFourByThreeShot.height, 32, SDL_PIXELFORMAT_RGB888));
  if (surface == nullptr) failWithSdlError("cannot make room for the screenshot");
  {
    // The block ends the renderer before the surface it draws into is read or freed.
    const RendererHandle renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (renderer == nullptr) failWithSdlError("cannot draw the screenshot");
    PicturePresenter presenter(renderer.get());
    presenter.draw(rgb, size, kFourByThreeShot);
    // SDL may hold drawing back in a batch; flushing here completes the pixels and lets a failure
    // be reported.
    if (SDL_RenderFlush(renderer.get()) != 0) failWithSdlError("cannot draw the screenshot");
    presenter.forgetTextures();  // before their renderer goes
  }
  // A surface of 32 bits a pixel has rows of whole pixels, one after another.
  const std::span<const std::uint32_t> shot(static_cast<const std::uint32_t*>(surface->pixels),
                                            pixelCount(kFourByThreeShot));
  writeRgbPng(file, kFourByThreeShot.width, kFourByThreeShot.height, shot);
}

}  // namespace

void writeScreenshot(const Picture& picture, BlinkPhase phase, const std::filesystem::path& base) {
  const Size size{renderedWidth(picture), renderedHeight(picture)};
  std::vector<std::uint32_t> rgb(pixelCount(size));
  renderPicture(picture, phase, rgb);
  // Graphics pixels are palette indices already and are stored as such; rgb is still needed for
  // the 4:3 file.
  if (picture.mode == DisplayMode::Graphics) {
    std::array<std::uint32_t, kPaletteSize> palette{};
    std::transform(picture.palette.begin(), picture.palette.end(), palette.begin(), packedRgb);
    writeIndexedPng(withSuffix(base, ".png"), size.width, size.height, picture.pixels, palette);
  } else {
    writeRgbPng(withSuffix(base, ".png"), size.width, size.height, rgb);
  }
  writeFourByThree(withSuffix(base, "-4x3.png"), rgb, size);
}

// The first free name wins: with `...-14-05-09` taken, `...-14-05-09-2` is tried, then `-3`.
// Either file on disk blocks a base, and so does a base saved in this run, even if its files have
// since been moved away.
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

ScreenshotSaver::~ScreenshotSaver() {
  if (!writer_.joinable()) return;
  {
    // Set under the mutex, so that the writer cannot miss it between testing its condition and
    // falling asleep.
    const std::scoped_lock lock(mutex_);
    ending_ = true;
  }
  jobGiven_.notify_one();
  writer_.join();
}

void ScreenshotSaver::save(const Picture& picture, BlinkPhase phase, const std::filesystem::path& folder,
                           const std::tm& localTime) {
  std::unique_lock lock(mutex_);
  // job_ stays filled while it is being written, so it also serves as the busy mark.
  if (job_) {
    news_ = "screenshot skipped: still saving the one before";
    return;
  }
  // The one before told first, so that its name counts as taken.
  if (outcome_) tell(*std::exchange(outcome_, std::nullopt));
  const std::filesystem::path base = freeBase(folder, localTime);
  try {
    // A thread that cannot be started is told like any failed write, and the next save() tries
    // again.
    if (!writer_.joinable()) writer_ = std::thread(&ScreenshotSaver::writeJobs, this);
  } catch (const std::exception& error) {
    tell({base, error.what()});
    return;
  }
  job_ = Job{picture, phase, base};
  lock.unlock();
  jobGiven_.notify_one();
}

std::optional<std::string> ScreenshotSaver::news() {
  std::unique_lock lock(mutex_);
  if (outcome_) tell(*std::exchange(outcome_, std::nullopt));
  return std::exchange(news_, std::nullopt);
}

void ScreenshotSaver::writeJobs() {
  std::unique_lock lock(mutex_);
  for (;;) {
    jobGiven_.wait(lock, [this] { return job_ || ending_; });
    // The job is tested before the end, so one given just before the destructor is still written.
    if (!job_) return;
    // The game's thread leaves the job alone until it is done.
    lock.unlock();
    Outcome outcome = written(*job_);
    lock.lock();
    // Both change under one lock: save() never finds the slot free without the outcome, which it
    // tells before giving another job.
    outcome_ = std::move(outcome);
    job_.reset();
  }
}

// Turns an exception into an outcome, since one that left the thread's function would end the
// program.
ScreenshotSaver::Outcome ScreenshotSaver::written(const Job& job) const {
  try {
    write_(job.picture, job.phase, job.base);
    return {job.base, std::nullopt};
  } catch (const std::exception& error) {
    return {job.base, error.what()};
  }
}

void ScreenshotSaver::tell(const Outcome& outcome) {
  if (!outcome.failure) {
    basesUsed_.insert(outcome.base);
    failing_ = false;
    news_ = "screenshot saved as " + textOfPath(withSuffix(outcome.base, ".png"));
    return;
  }
  // exchange() gives the earlier value: of failure, failure, success, failure, the first and last
  // are printed.
  if (!std::exchange(failing_, true)) {
    std::fprintf(stderr, "kestovan: the screenshot was not saved: %s\n", outcome.failure->c_str());
  }
  news_ = "screenshot not saved: " + *outcome.failure;
}

}  // namespace kestovan::sdl
