/*
 * Plays the game once on a headless device with keys scheduled in advance and turns the run into a
 * result, an optional trace and optional pictures. While runKestovan runs, the recorder is fed by
 * the game's watcher calls and the picture outputs by the device's tick callback. Once the run
 * ends, by itself or at its tick limit, the counts are read, and then the pictures and the trace
 * are finished and closed. Failures to write an output surface as ReplayError.
 */
#include "tools/replay/replay.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>

#include "game/program.h"
#include "platform/headless/headless_device.h"
#include "platform/png_writer.h"
#include "tools/replay/gif_animation.h"
#include "tools/replay/picture_png.h"
#include "tools/replay/trace_records.h"

namespace kestovan::replay {

namespace {

constexpr int kTickLimitExitCode = 3;
constexpr auto kTicksPerHour = static_cast<std::uint32_t>(kTicksPerSecond * 3600);
// How long the animation holds the last picture before it starts over.
constexpr int kFinalPictureHold_cs = 300;

[[noreturn]] void failToWrite(const std::filesystem::path& file, const std::string& reason) {
  throw ReplayError("cannot write " + file.string() + ": " + reason);
}

std::ofstream openOutput(const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) failToWrite(file, std::strerror(errno));
  return out;
}

// Closing flushes what is still buffered, and a failed write earlier in the run leaves the stream
// in a failed state, so this one check covers both.
void closeOutput(std::ofstream& out, const std::filesystem::path& file) {
  out.close();
  if (!out) failToWrite(file, "the data could not all be written");
}

// Hundredths of a second of tick `index` (from 0), so that the ticks of a
// run add up to its real length: 5 or 6 each.
int tickDuration_cs(std::uint32_t index) {
  // Rounds the running total, not the single tick, so rounding errors cannot pile up: the
  // durations of ticks 0 to n-1 add up to exactly centisecondsAt(n).
  const auto centisecondsAt = [](std::uint32_t ticks) { return std::llround(ticks * 100.0 / kTicksPerSecond); };
  return static_cast<int>(centisecondsAt(index + 1) - centisecondsAt(index));
}

std::filesystem::path framePath(const std::filesystem::path& directory, std::uint32_t index) {
  std::array<char, 16> name{};
  // The largest index, 4294967295, gives 10 digits, ".png" and the terminator, 15 characters in
  // all, so the name always fits. Names sort in tick order up to 999999.
  std::snprintf(name.data(), name.size(), "%06u.png", index);
  return directory / name.data();
}

// Counts the frames and writes the trace, if one is asked for.
class RunRecorder final : public GameWatcher {
 public:
  RunRecorder(const HeadlessDevice& device, std::ostream* trace) : device_(device), trace_(trace) {}

  void frameEnded(const GameState& state) override {
    ++frames_;
    // Overwritten at each frame, so a run cut off at its limit reports the state of its last
    // finished frame, or kPlaying if there was none.
    outcome_ = state.outcome;
    if (trace_ != nullptr) *trace_ << frameRecord(frames_, device_.elapsedTicks(), state);
  }

  void explosionBegins(float centreX, float centreY, float size, std::int16_t green, std::int16_t blue,
                       float seedClock) override {
    if (trace_ != nullptr) {
      *trace_ << explosionRecord({device_.elapsedTicks(), centreX, centreY, size, green, blue, seedClock});
    }
  }

  void rockLaunched(float wind, float angleDegrees, float velocity) override {
    if (trace_ != nullptr) *trace_ << launchRecord({device_.elapsedTicks(), wind, angleDegrees, velocity});
  }

  int frames() const { return frames_; }
  float outcome() const { return outcome_; }

 private:
  const HeadlessDevice& device_;
  std::ostream* trace_;
  int frames_ = 0;
  float outcome_ = kPlaying;
};

// The outputs that follow the run tick by tick, and the final picture.
class PictureOutputs {
 public:
  // Creates the directory and opens the GIF before the game starts, so a bad destination for
  // either fails at once. The final picture's path is first tried in finish().
  explicit PictureOutputs(const ReplaySettings& settings)
      : framesDirectory_(settings.framesDirectory), finalPicturePath_(settings.finalPicturePath) {
    if (framesDirectory_) {
      std::error_code error;
      std::filesystem::create_directories(*framesDirectory_, error);
      if (error) failToWrite(*framesDirectory_, error.message());
    }
    if (settings.gifPath) {
      gifPath_ = *settings.gifPath;
      gifFile_ = openOutput(gifPath_);
      gif_ = std::make_unique<GifAnimation>(gifFile_);
    }
  }

  bool wanted() const { return framesDirectory_ || finalPicturePath_ || gif_; }

  void tickEnded(std::uint32_t elapsedTicks, const Picture& picture) {
    // An elapsedTicks of 1 gives index 0 and the file 000000.png. It must not be 0, which would
    // wrap to the largest index.
    const std::uint32_t index = elapsedTicks - 1;
    if (framesDirectory_) writePicture(framePath(*framesDirectory_, index), picture);
    if (gif_) addToGif(picture, tickDuration_cs(index));
    // Only kept for a run stopped at its tick limit, which has no picture
    // from the program's end.
    if (finalPicturePath_) latest_ = std::make_unique<Picture>(picture);
  }

  // Prefers the picture from the program's end and falls back to that of the last tick; with
  // neither, no final picture is written. The long hold is added to the GIF only for a picture
  // from the program's end. Call this once, after the last tick, since it closes the GIF file.
  void finish(const std::optional<Picture>& lastPicture) {
    const Picture* final = lastPicture ? &*lastPicture : latest_.get();
    if (finalPicturePath_ && final != nullptr) writePicture(*finalPicturePath_, *final);
    if (gif_) {
      if (lastPicture) addToGif(*lastPicture, kFinalPictureHold_cs);
      try {
        gif_->finish();
      } catch (const GifWriteError& error) {
        failToWrite(gifPath_, error.what());
      }
      closeOutput(gifFile_, gifPath_);
    }
  }

 private:
  static void writePicture(const std::filesystem::path& file, const Picture& picture) {
    try {
      writePicturePng(file, picture);
    } catch (const PngWriteError& error) {
      throw ReplayError(error.what());
    }
  }

  void addToGif(const Picture& picture, int duration_cs) {
    try {
      gif_->add(picture, duration_cs);
    } catch (const GifWriteError& error) {
      failToWrite(gifPath_, error.what());
    }
  }

  std::optional<std::filesystem::path> framesDirectory_;
  std::optional<std::filesystem::path> finalPicturePath_;
  std::filesystem::path gifPath_;
  // Declared before gif_, so that the animation is destroyed before the stream it was built on.
  std::ofstream gifFile_;
  std::unique_ptr<GifAnimation> gif_;
  std::unique_ptr<Picture> latest_;
};

// An explicit limit wins. Otherwise the run may go on for an hour of ticks past the latest key,
// which is searched for because the keys need not be in order. The min() keeps the sum from
// wrapping: a key 10 ticks below the largest value adds only 10.
std::uint32_t tickLimitOf(const ReplaySettings& settings) {
  if (settings.maxTicks) return *settings.maxTicks;
  const std::uint32_t lastKeyTick =
      settings.keys.empty() ? 0 : std::ranges::max(settings.keys, {}, &ScheduledKey::tick).tick;
  return lastKeyTick + std::min(kTicksPerHour, std::numeric_limits<std::uint32_t>::max() - lastKeyTick);
}

const char* outcomeName(float outcome) {
  if (outcome == kWon) return "won";
  if (outcome == kLost) return "lost";
  if (outcome == kQuit) return "quit";
  return "playing";
}

}  // namespace

ReplayResult runReplay(const ReplaySettings& settings) {
  HeadlessDevice device(HeadlessDevice::ticksAtTimeOfDay(settings.startCentiseconds));
  for (const ScheduledKey& key : settings.keys) device.scheduleKey(key.tick, key.key);
  device.setTickLimit(tickLimitOf(settings));

  std::ofstream traceFile;
  if (settings.tracePath) traceFile = openOutput(*settings.tracePath);
  RunRecorder recorder(device, settings.tracePath ? &traceFile : nullptr);
  PictureOutputs pictures(settings);
  if (pictures.wanted()) {
    device.onTickEnd = [&pictures](std::uint32_t elapsedTicks, const Picture& picture) {
      pictures.tickEnded(elapsedTicks, picture);
    };
  }

  ReplayResult result;
  try {
    // On TickLimitReached the exit code keeps its initial value, which exitCodeOf ignores. Any
    // other exception leaves runReplay before the outputs are finished.
    result.programExitCode = runKestovan(device, &recorder);
  } catch (const TickLimitReached&) {
    result.end = RunEnd::TickLimit;
  }
  result.frames = recorder.frames();
  result.outcome = recorder.outcome();
  result.ticks = device.elapsedTicks();

  pictures.finish(device.lastPicture());
  if (settings.tracePath) closeOutput(traceFile, *settings.tracePath);
  return result;
}

// For example "outcome=won frames=120 ticks=340"; an outcome other than won, lost or quit reads as
// "playing".
std::string summaryLine(const ReplayResult& result) {
  return std::string("outcome=") + outcomeName(result.outcome) + " frames=" + std::to_string(result.frames) +
         " ticks=" + std::to_string(result.ticks);
}

int exitCodeOf(const ReplayResult& result) {
  return result.end == RunEnd::TickLimit ? kTickLimitExitCode : result.programExitCode;
}

}  // namespace kestovan::replay
