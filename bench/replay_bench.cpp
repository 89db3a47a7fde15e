// How fast the replay recorder runs whole games. In the process: a lost game
// with no shot (a few hundred frames, the castle's explosion and the melting
// ending), bare and with its trace; each golden game, bare and with its GIF;
// a day's wait at the menu, bare and with its GIF; a PNG frame of the text
// screen beside one of the battlefield. Beside each export, the floor of its
// job: giflib encoding the same GIF images alone, zlib compressing the same
// PNG rows alone. As a whole process: kestovan-replay on each golden game,
// beside /bin/true and a program that links everything kestovan-replay links
// and does nothing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <gif_lib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "game/program.h"
#include "platform/files/output_file.h"
#include "platform/headless/headless_device.h"
#include "platform/recording/key_file.h"
#include "platform/recording/time_of_day.h"
#include "platform/screen/picture_render.h"
#include "programs/replay/picture_png.h"
#include "programs/replay/replay.h"

// Two benchmarks of a lost game register themselves before main starts; main then adds two for
// each golden game and two for the baseline programs. In-process runs call runReplay in a loop,
// while process runs spawn a program and report their own wall time. Both kinds leave a tick count
// in the state's counters, from which the reporter works out a pace. Registration and the
// comparison list each read the golden folder and build the same names, which is how the reporter
// pairs them.
extern char** environ;

namespace kestovan::replay {
namespace {

void countTicks(benchmark::State& state, const ReplayResult& result) {
  state.counters[bench::kTicksCounter] = static_cast<double>(result.summary.ticks);
}

void replayInProcess(benchmark::State& state, const ReplaySettings& settings) {
  // Declared outside the loop so that the last replay's tick count is still there once timing has
  // ended.
  ReplayResult result;
  for (auto _ : state) {
    result = runReplay(settings);
    benchmark::DoNotOptimize(result);
  }
  countTicks(state, result);
}

ReplaySettings lostGame() {
  ReplaySettings settings;
  // std::get throws if the text does not parse, so a bad schedule cannot be timed as an empty one.
  settings.keys = std::get<KeySchedule>(parseKeySchedule("0 Enter\n1 2\n")).inputs;
  return settings;
}

void lostGameBare(benchmark::State& state) { replayInProcess(state, lostGame()); }

void lostGameWithTrace(benchmark::State& state) {
  ReplaySettings settings = lostGame();
  settings.tracePath = "/dev/null";
  replayInProcess(state, settings);
}

BENCHMARK(lostGameBare)->Unit(benchmark::kMillisecond);
BENCHMARK(lostGameWithTrace)->Unit(benchmark::kMillisecond);

// The GIF of a run, written where it costs no more than its making.
ReplaySettings withGif(ReplaySettings settings) {
  settings.gifPath = "/dev/null";
  return settings;
}

// --- The GIF's floor ---

// A GIF giflib read whole, closed when the last benchmark holding it goes.
using ReadGif = std::shared_ptr<GifFileType>;
struct GifCloser {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

// The GIF of the run, read back whole by giflib.
ReadGif gifOf(const ReplaySettings& settings) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kestovan-replay-bench-" + std::to_string(getpid()) + ".gif");
  ReplaySettings written = settings;
  written.gifPath = path;
  runReplay(written);
  int error = 0;
  ReadGif gif(DGifOpenFileName(path.c_str(), &error), GifCloser());
  std::filesystem::remove(path);
  if (gif == nullptr || DGifSlurp(gif.get()) == GIF_ERROR)
    throw std::runtime_error("cannot read back " + path.string());
  return gif;
}

int discardBytes(GifFileType* /*gif*/, const GifByteType* /*bytes*/, int length) { return length; }

// giflib writing the images it read, each with its delay and transparency,
// and nothing else: the part of making the GIF no writer can leave out.
void encodeAgain(const GifFileType& read) {
  int error = 0;
  GifFileType* gif = EGifOpen(nullptr, discardBytes, &error);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, read.SWidth, read.SHeight, read.SColorResolution, read.SBackGroundColor, read.SColorMap);
  for (const SavedImage& image : std::span(read.SavedImages, static_cast<std::size_t>(read.ImageCount))) {
    for (const ExtensionBlock& block :
         std::span(image.ExtensionBlocks, static_cast<std::size_t>(image.ExtensionBlockCount))) {
      if (block.Function == GRAPHICS_EXT_FUNC_CODE) EGifPutExtension(gif, block.Function, block.ByteCount, block.Bytes);
    }
    const GifImageDesc& box = image.ImageDesc;
    EGifPutImageDesc(gif, box.Left, box.Top, box.Width, box.Height, box.Interlace, box.ColorMap);
    EGifPutLine(gif, image.RasterBits, box.Width * box.Height);
  }
  EGifCloseFile(gif, &error);
}

void gifFloor(benchmark::State& state, const ReadGif& gif) {
  for (auto _ : state) encodeAgain(*gif);
}

// --- A day's wait at the menu ---

// The title's key, `ticks` at the menu, then the game and Esc soon after.
ReplaySettings menuWait(std::uint32_t ticks) {
  ReplaySettings settings;
  settings.keys = std::get<KeySchedule>(parseKeySchedule("1 Enter\n" + std::to_string(1 + ticks) + " 2\n" +
                                                         std::to_string(40 + ticks) + " Esc\n"))
                      .inputs;
  return settings;
}

// A day, as long as a key file goes.
constexpr std::uint32_t kMenuDay = kTicksPerDay - 40;
constexpr std::uint32_t kMenuMoment = 1;

void menuDayBare(benchmark::State& state) { replayInProcess(state, menuWait(kMenuDay)); }
void menuDayWithGif(benchmark::State& state) { replayInProcess(state, withGif(menuWait(kMenuDay))); }
void menuMomentWithGif(benchmark::State& state) { replayInProcess(state, withGif(menuWait(kMenuMoment))); }

BENCHMARK(menuDayBare)->Unit(benchmark::kMillisecond);
BENCHMARK(menuDayWithGif)->Unit(benchmark::kMillisecond);
BENCHMARK(menuMomentWithGif)->Unit(benchmark::kMillisecond);

// --- A frame's PNG ---

// The picture at the end of tick `tick` of the run with `keys`.
Picture pictureAt(std::string_view keys, std::uint32_t tick) {
  HeadlessDevice device(ticksAtTimeOfDay(kNoonCentiseconds), std::get<KeySchedule>(parseKeySchedule(keys)).inputs);
  Picture picture;
  device.onTickEnd = [&](std::uint32_t elapsedTicks, const Picture& shown) {
    if (elapsedTicks == tick) picture = shown;
  };
  device.setTickLimit(tick);
  try {
    runKestovan(device);
  } catch (const TickLimitReached&) {
  }
  return picture;
}

// The frame written to /dev/null, a new picture each time.
void writeFrame(benchmark::State& state, Picture picture) {
  PicturePngWriter writer;
  OutputFile out("/dev/null");
  for (auto _ : state) {
    ++picture.generation;
    writer.write(out, picture);
  }
}

// The instructions' text screen, and the battlefield at the game's start.
Picture textScreen() { return pictureAt("1 Enter\n5 1\n", 10); }
Picture battlefield() { return pictureAt("1 Enter\n5 2\n", 40); }

void pngTextFrame(benchmark::State& state) { writeFrame(state, textScreen()); }
void pngGraphicsFrame(benchmark::State& state) { writeFrame(state, battlefield()); }

BENCHMARK(pngTextFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(pngGraphicsFrame)->Unit(benchmark::kMicrosecond);

// zlib compressing the picture's rows as the PNG holds them, each after its
// filter byte (none), as the PNG writer asks: the part of making the PNG no
// writer can leave out.
void deflateRows(benchmark::State& state, std::span<const std::uint8_t> pixels, std::size_t rowBytes, int strategy) {
  std::vector<std::uint8_t> rows;
  for (std::size_t at = 0; at < pixels.size(); at += rowBytes) {
    rows.push_back(0);
    rows.insert(rows.end(), pixels.begin() + static_cast<std::ptrdiff_t>(at),
                pixels.begin() + static_cast<std::ptrdiff_t>(at + rowBytes));
  }
  std::vector<std::uint8_t> compressed(compressBound(static_cast<uLong>(rows.size())));
  for (auto _ : state) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS, 8, strategy);
    stream.next_in = rows.data();
    stream.avail_in = static_cast<uInt>(rows.size());
    stream.next_out = compressed.data();
    stream.avail_out = static_cast<uInt>(compressed.size());
    deflate(&stream, Z_FINISH);
    deflateEnd(&stream);
    benchmark::DoNotOptimize(compressed.data());
  }
}

void pngTextDeflate(benchmark::State& state) {
  std::vector<std::uint8_t> pixels(std::size_t{kTextPictureRowBytes} * kTextPictureHeight);
  renderTextColourNibbles(textScreen(), BlinkPhase::Shown, pixels);
  deflateRows(state, pixels, kTextPictureRowBytes, Z_RLE);
}

void pngGraphicsDeflate(benchmark::State& state) {
  deflateRows(state, battlefield().pixels, kScreenWidth, Z_DEFAULT_STRATEGY);
}

BENCHMARK(pngTextDeflate)->Unit(benchmark::kMicrosecond);
BENCHMARK(pngGraphicsDeflate)->Unit(benchmark::kMicrosecond);

// --- The golden games ---

struct GoldenGame {
  std::string name;
  std::filesystem::path keys;
  std::string start;  // the time of day it was recorded to start at
};

std::vector<GoldenGame> goldenGames() {
  std::vector<GoldenGame> games;
  for (const auto& entry : std::filesystem::directory_iterator(KESTOVAN_GOLDEN_FOLDER)) {
    if (entry.path().extension() != ".keys") continue;
    GoldenGame game{entry.path().stem().string(), entry.path(), ""};
    std::ifstream expected(std::filesystem::path(entry.path()).replace_extension(".expected"));
    // The last line starting with "start " wins; the prefix is 6 characters long, so the rest of
    // the line is the time.
    for (std::string line; std::getline(expected, line);) {
      if (line.starts_with("start ")) game.start = line.substr(6);
    }
    games.push_back(game);
  }
  // A directory is listed in no particular order; sorting keeps the figures in the same order from
  // run to run.
  std::sort(games.begin(), games.end(), [](const GoldenGame& a, const GoldenGame& b) { return a.name < b.name; });
  return games;
}

ReplaySettings settingsOf(const GoldenGame& game) {
  ReplaySettings settings;
  settings.keys = readKeyFile(game.keys).inputs;
  settings.startCentiseconds = parseTimeOfDay(game.start).value();
  return settings;
}

// Runs the program to its end, its output sent nowhere; its wall time.
double runProcess_s(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  // The array must end in a null pointer; the others point into the caller's strings, which
  // outlive the spawn.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // Started before the spawn, so creating, loading and ending the process all count.
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int failure = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // A failed spawn leaves no child to wait for, so it is tested first. Exit codes 0 and 1 both
  // count as a finished run; 2 and above, or death by a signal, give -1.
  if (failure != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    return -1;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void timeProcess(benchmark::State& state, const std::vector<std::string>& arguments) {
  for (auto _ : state) {
    const double seconds = runProcess_s(arguments);
    if (seconds < 0) {
      state.SkipWithError("the program did not run to its end");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void registerGoldenGames() {
  for (const GoldenGame& game : goldenGames()) {
    const ReplaySettings settings = settingsOf(game);
    const ReplayResult result = runReplay(settings);
    benchmark::RegisterBenchmark(("inProcess/" + game.name).c_str(), [settings](benchmark::State& state) {
      replayInProcess(state, settings);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("gif/" + game.name).c_str(), [settings](benchmark::State& state) {
      replayInProcess(state, withGif(settings));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("gifFloor/" + game.name).c_str(), [gif = gifOf(settings)](benchmark::State& state) {
      gifFloor(state, gif);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        ("process/" + game.name).c_str(),
        [game, result](benchmark::State& state) {
          timeProcess(state, {KESTOVAN_REPLAY_PROGRAM, "--start", game.start, "--keys", game.keys.string()});
          countTicks(state, result);
        })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("gifFloor/menuDay", [gif = gifOf(menuWait(kMenuDay))](benchmark::State& state) {
    gifFloor(state, gif);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("process/bin-true", [](benchmark::State& state) { timeProcess(state, {"/bin/true"}); })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("process/linked-nothing",
                               [](benchmark::State& state) { timeProcess(state, {KESTOVAN_LINKED_NOTHING_PROGRAM}); })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

std::vector<bench::Comparison> comparisons() {
  std::vector<bench::Comparison> against;
  for (const GoldenGame& game : goldenGames()) {
    against.push_back({"gif/" + game.name, "inProcess/" + game.name, "the same replay without the GIF", 20});
    against.push_back({"gifFloor/" + game.name, "inProcess/" + game.name, "the same replay without the GIF"});
    against.push_back({"gif/" + game.name, "gifFloor/" + game.name, "giflib encoding the same images alone"});
  }
  against.push_back({"menuDayWithGif", "menuDayBare", "the same day's wait without the GIF", 2});
  against.push_back({"gifFloor/menuDay", "menuDayBare", "the same day's wait without the GIF"});
  against.push_back({"menuDayWithGif", "gifFloor/menuDay", "giflib encoding the same images alone"});
  against.push_back({"menuDayWithGif", "menuMomentWithGif", "the same game leaving the menu at once, with its GIF"});
  against.push_back({"pngTextFrame", "pngGraphicsFrame", "a PNG of the battlefield, 320 x 200", 2});
  against.push_back({"pngTextDeflate", "pngGraphicsFrame", "a PNG of the battlefield, 320 x 200"});
  against.push_back({"pngTextFrame", "pngTextDeflate", "zlib compressing the text PNG's rows alone, runs only"});
  against.push_back({"pngGraphicsFrame", "pngGraphicsDeflate", "zlib compressing the battlefield PNG's rows alone"});
  for (const GoldenGame& game : goldenGames()) {
    against.push_back({"process/" + game.name, "process/bin-true", "/bin/true, started and waited for"});
    against.push_back(
        {"process/" + game.name, "process/linked-nothing", "links all kestovan-replay links, does nothing"});
  }
  against.push_back({"process/linked-nothing", "process/bin-true", "/bin/true, started and waited for"});
  return against;
}

}  // namespace
}  // namespace kestovan::replay

int main(int argc, char** argv) {
  // Registration has to come first: only benchmarks already registered can be picked and run.
  kestovan::replay::registerGoldenGames();
  return kestovan::bench::runWithComparisons(argc, argv, kestovan::replay::comparisons());
}
