/*
 * Runs the game on a device without a window and writes the outputs asked for. The device calls
 * back as ticks end, which feeds the frame files, the GIF and a kept copy of the picture; the
 * recorder hears the game's own events, counts frames and writes the trace. The trace and the GIF
 * are opened before the run, and after it the outputs are finished and closed before any of them
 * is committed. Frame files are the exception: each is committed as soon as it is written.
 */
#include "programs/replay/replay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "game/program.h"
#include "platform/files/output_file.h"
#include "platform/headless/headless_device.h"
#include "programs/replay/gif_animation.h"
#include "programs/replay/picture_png.h"
#include "programs/replay/trace_records.h"

namespace kestovan::replay {

namespace {

constexpr int kTickLimitExitCode = 3;
constexpr auto kTicksPerHour = static_cast<std::uint32_t>(kTicksPerSecond * 3600);
// How long the animation holds the last picture before it starts over.
constexpr int kFinalPictureHold_cs = 300;

std::unique_ptr<OutputFile> openOutput(const std::filesystem::path& file) {
  if (file == kStandardStream) return std::make_unique<OutputFile>(StandardOutput{});
  return std::make_unique<OutputFile>(file);
}

// Hundredths of a second of the ticks with indices first..last (from 0), so
// that the ticks of a run add up to its real length: 5 or 6 each.
std::int64_t ticksDuration_cs(std::uint32_t first, std::uint32_t last) {
  // Rounds the two ends, not the length, so that neighbouring spans share a boundary and no
  // rounding error builds up: ticks 0..1 and 2..3 together last exactly as long as 0..3.
  const auto centisecondsAt = [](std::uint32_t ticks) { return std::llround(ticks * 100.0 / kTicksPerSecond); };
  return centisecondsAt(last + 1) - centisecondsAt(first);
}

std::filesystem::path framePath(const std::filesystem::path& directory, std::uint32_t index) {
  std::array<char, 16> name{};
  // Six digits keep the names in tick order up to 999999. The width is a minimum: the largest
  // 32-bit index has ten digits, and with .png and the terminator takes 15 of the 16 characters.
  std::snprintf(name.data(), name.size(), "%06u.png", index);
  return directory / name.data();
}

// Counts the frames and writes the trace, if one is asked for.
class RunRecorder final : public GameWatcher {
 public:
  // The device and the trace are only referred to and must outlive the recorder. Without a trace
  // it still counts frames for the summary.
  RunRecorder(const HeadlessDevice& device, std::ostream* trace) : device_(device), trace_(trace) {}

  void frameEnded(const GameState& state) override {
    // Counted before the record is written, so that the first frame is number 1.
    frames_.frameEnded(state);
    if (trace_ != nullptr) *trace_ << frameRecord(frames_.frames(), device_.elapsedTicks(), state);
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

  RunSummary summary() const { return frames_.summaryAt(device_.elapsedTicks()); }

 private:
  const HeadlessDevice& device_;
  std::ostream* trace_;
  FrameCounter frames_;
};

// The outputs that follow the run tick by tick, and the final picture.
class PictureOutputs {
 public:
  explicit PictureOutputs(const ReplaySettings& settings)
      : framesDirectory_(settings.framesDirectory), finalPicturePath_(settings.finalPicturePath) {
    if (framesDirectory_) {
      std::error_code error;
      std::filesystem::create_directories(*framesDirectory_, error);
      if (error) throw FileWriteError("cannot write " + framesDirectory_->string() + ": " + error.message());
    }
    // Written only at the end, but refused before the run.
    if (finalPicturePath_ && *finalPicturePath_ != kStandardStream) refuseUnlessOutputPlace(*finalPicturePath_);
    if (settings.gifPath) {
      gifFile_ = openOutput(*settings.gifPath);
      // Callers of runReplay are promised FileWriteError, so a GifWriteError is handed to the file
      // it concerns, here and wherever the animation is written.
      try {
        gif_ = std::make_unique<GifAnimation>(gifFile_->stream());
      } catch (const GifWriteError& error) {
        gifFile_->fail(error.what());
      }
    }
  }

  bool wanted() const { return framesDirectory_ || finalPicturePath_ || gif_; }

  // The ticks from elapsed count `first` to `last` ended with the picture.
  void ticksEnded(std::uint32_t first, std::uint32_t last, const Picture& picture) {
    if (framesDirectory_) {
      // Elapsed counts start at 1 and file names at 0: counts 5 to 7 give 000004.png to
      // 000006.png. Still ticks get a file each too, but the writer encodes their shared picture
      // once.
      for (std::uint32_t index = first - 1; index < last; ++index) {
        OutputFile frame(framePath(*framesDirectory_, index));
        frames_.write(frame, picture);
        frame.commit();
      }
    }
    if (gif_) addToGif(picture, ticksDuration_cs(first - 1, last - 1));
    // Only kept for a run stopped at its tick limit, which has no picture
    // from the program's end.
    if (finalPicturePath_ && latest_ == nullptr) {
      // The copy is renewed only when the generation changes, so a still picture costs one
      // comparison.
      latest_ = std::make_unique<Picture>(picture);
    } else if (finalPicturePath_ && latest_->generation != picture.generation) {
      *latest_ = picture;
    }
  }

  // Writes the final picture and the end of the GIF; the files take their
  // targets' places in commit().
  void finish(const std::optional<Picture>& lastPicture) {
    // The program's own last picture wins over the one kept from the ticks. If there is neither,
    // because no tick ended, no picture file is written.
    const Picture* final = lastPicture ? &*lastPicture : latest_.get();
    if (finalPicturePath_ && final != nullptr) {
      finalFile_ = openOutput(*finalPicturePath_);
      PicturePngWriter().write(*finalFile_, *final);
      finalFile_->close();
    }
    if (gif_) {
      // After a stop at the tick limit there is no such picture, and the animation ends with the
      // last tick's own duration.
      if (lastPicture) addToGif(*lastPicture, kFinalPictureHold_cs);
      try {
        gif_->finish();
      } catch (const GifWriteError& error) {
        gifFile_->fail(error.what());
      }
      gifFile_->close();
    }
  }

  // Separate from finish(), so that runReplay can close the trace as well before the first file
  // takes its place.
  void commit() {
    if (finalFile_) finalFile_->commit();
    if (gifFile_) gifFile_->commit();
  }

 private:
  void addToGif(const Picture& picture, std::int64_t duration_cs) {
    try {
      gif_->add(picture, duration_cs);
    } catch (const GifWriteError& error) {
      gifFile_->fail(error.what());
    }
  }

  std::optional<std::filesystem::path> framesDirectory_;
  std::optional<std::filesystem::path> finalPicturePath_;
  std::unique_ptr<OutputFile> finalFile_;
  // Declared before gif_ and so destroyed after it, since the animation writes to this file's
  // stream.
  std::unique_ptr<OutputFile> gifFile_;
  std::unique_ptr<GifAnimation> gif_;
  PicturePngWriter frames_;
  std::unique_ptr<Picture> latest_;
};

std::uint32_t tickLimitOf(const ReplaySettings& settings) {
  if (settings.maxTicks) return *settings.maxTicks;
  const std::uint32_t lastKeyTick = settings.keys.lastTick();
  // Capped so that the sum cannot wrap round: with the last key 10 ticks below the 32-bit maximum,
  // only 10 are added and the limit is that maximum.
  return lastKeyTick + std::min(kTicksPerHour, std::numeric_limits<std::uint32_t>::max() - lastKeyTick);
}

}  // namespace

ReplayResult runReplay(ReplaySettings settings) {
  // Worked out first, because the next line moves away the keys whose last tick it needs.
  const std::uint32_t tickLimit = tickLimitOf(settings);
  HeadlessDevice device(ticksAtTimeOfDay(settings.startCentiseconds), std::move(settings.keys));
  device.setTickLimit(tickLimit);

  const std::unique_ptr<OutputFile> traceFile = settings.tracePath ? openOutput(*settings.tracePath) : nullptr;
  RunRecorder recorder(device, traceFile ? &traceFile->stream() : nullptr);
  PictureOutputs pictures(settings);
  if (pictures.wanted()) {
    device.onTickEnd = [&pictures](std::uint32_t elapsedTicks, const Picture& picture) {
      pictures.ticksEnded(elapsedTicks, elapsedTicks, picture);
    };
    device.onStillTicksEnd = [&pictures](std::uint32_t first, std::uint32_t last, const Picture& picture) {
      pictures.ticksEnded(first, last, picture);
    };
  }

  ReplayResult result;
  try {
    // The tick limit comes as an exception out of the game. The exit code then stays 0, and
    // exitCodeOf goes by the end instead.
    result.programExitCode = runKestovan(device, &recorder);
  } catch (const TickLimitReached&) {
    result.end = RunEnd::TickLimit;
  }
  result.summary = recorder.summary();

  // Everything is finished and closed before the first commit, so that an exception up to there
  // leaves earlier files of the trace, final picture and GIF in place.
  pictures.finish(device.lastPicture());
  if (traceFile) traceFile->close();
  pictures.commit();
  if (traceFile) traceFile->commit();
  return result;
}

int exitCodeOf(const ReplayResult& result) {
  return result.end == RunEnd::TickLimit ? kTickLimitExitCode : result.programExitCode;
}

}  // namespace kestovan::replay
