// How fast the replay recorder runs a whole game: a lost game with no shot
// (a few hundred frames, the castle's explosion and the melting ending), bare
// and with its trace.
#include <benchmark/benchmark.h>

#include "programs/replay/replay.h"

namespace kestovan::replay {
namespace {

ReplaySettings lostGame() {
  ReplaySettings settings;
  settings.keys = std::get<KeySchedule>(parseKeySchedule("0 Enter\n1 2\n")).inputs;
  return settings;
}

void replayLostGame(benchmark::State& state, const ReplaySettings& settings) {
  for (auto _ : state) benchmark::DoNotOptimize(runReplay(settings));
}

void lostGameBare(benchmark::State& state) { replayLostGame(state, lostGame()); }

void lostGameWithTrace(benchmark::State& state) {
  ReplaySettings settings = lostGame();
  settings.tracePath = "/dev/null";
  replayLostGame(state, settings);
}

BENCHMARK(lostGameBare)->Unit(benchmark::kMillisecond);
BENCHMARK(lostGameWithTrace)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestovan::replay
