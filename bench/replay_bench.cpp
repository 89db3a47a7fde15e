// How fast the replay recorder runs whole games. In the process: a lost game
// with no shot (a few hundred frames, the castle's explosion and the melting
// ending), bare and with its trace, and each golden game. As a whole
// process: kestovan-replay on each golden game, beside /bin/true and a
// program that links everything kestovan-replay links and does nothing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "platform/recording/key_file.h"
#include "platform/recording/time_of_day.h"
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
    // One untimed replay supplies the tick count, because the spawned program's output is thrown
    // away. It runs at registration, even for games the command line then leaves out.
    const ReplayResult result = runReplay(settings);
    benchmark::RegisterBenchmark(("inProcess/" + game.name).c_str(), [settings](benchmark::State& state) {
      replayInProcess(state, settings);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        ("process/" + game.name).c_str(),
        [game, result](benchmark::State& state) {
          // The lambda holds copies of the game and the result, since it runs after this loop has
          // ended.
          timeProcess(state, {KESTOVAN_REPLAY_PROGRAM, "--start", game.start, "--keys", game.keys.string()});
          countTicks(state, result);
        })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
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
    // These names must match the registered ones exactly, or the reporter drops the line. Three
    // games would give 3 x 2 + 1 = 7 comparisons.
    against.push_back({"process/" + game.name, "process/bin-true"});
    against.push_back({"process/" + game.name, "process/linked-nothing"});
  }
  against.push_back({"process/linked-nothing", "process/bin-true"});
  return against;
}

}  // namespace
}  // namespace kestovan::replay

int main(int argc, char** argv) {
  // Registration has to come first: only benchmarks already registered can be picked and run.
  kestovan::replay::registerGoldenGames();
  return kestovan::bench::runWithComparisons(argc, argv, kestovan::replay::comparisons());
}
