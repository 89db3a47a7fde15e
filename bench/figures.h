// A benchmark program's figures beside their references: after the usual
// table, each measured figure with the one it is held against, measured in
// the same run, and their ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/screen/timer_ticks.h"

namespace kestovan::bench {

// A figure and the benchmark it is held against, by their names, with what
// the reference does in a few words and the ratio aimed at, if any.
struct Comparison {
  std::string figure;
  std::string reference;
  std::string referenceDoes;
  double goal = 0;  // at most this many times the reference; 0 for none
};

// The replays count their game's timer ticks in this counter: their figures
// are given a tick, and as a multiple of the game's own pace.
inline constexpr const char* kTicksCounter = "ticks";

class FigureReporter : public benchmark::ConsoleReporter {
 public:
  explicit FigureReporter(std::vector<Comparison> comparisons) : comparisons_(std::move(comparisons)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // With --benchmark_repetitions, the median of the repetitions counts.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if ((run.run_type != Run::RT_Iteration && !median) || run.iterations == 0 || run.error_occurred) continue;
      Measured& measured = measured_[nameOf(run)];
      measured.seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      const auto ticks = run.counters.find(kTicksCounter);
      if (ticks != run.counters.end()) measured.ticks = ticks->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The comparisons whose both sides ran, one a line, then what each
  // reference does.
  void printComparisons() const {
    std::printf("\n%-44s %12s   %-30s %12s %8s %6s\n", "figure", "time", "reference", "time", "ratio", "goal");
    std::map<std::string, std::string> references;
    for (const Comparison& comparison : comparisons_) {
      const auto figure = measured_.find(comparison.figure);
      const auto reference = measured_.find(comparison.reference);
      if (figure == measured_.end() || reference == measured_.end()) continue;
      const double ratio = figure->second.seconds / reference->second.seconds;
      std::printf("%-44s %12s   %-30s %12s %8.2f %6s\n", comparison.figure.c_str(),
                  shown(figure->second.seconds).c_str(), comparison.reference.c_str(),
                  shown(reference->second.seconds).c_str(), ratio, goalOf(comparison, ratio).c_str());
      references[comparison.reference] = comparison.referenceDoes;
    }
    if (!references.empty()) std::printf("\n%-30s %s\n", "reference", "what it does");
    for (const auto& [reference, does] : references) std::printf("%-30s %s\n", reference.c_str(), does.c_str());
    printPaces();
  }

 private:
  struct Measured {
    double seconds = 0;
    double ticks = 0;
  };

  // Each replay's time a tick, and how many times faster than the game's own
  // pace of 18.2 ticks a second it ran.
  void printPaces() const {
    bool heading = false;
    for (const auto& [name, measured] : measured_) {
      if (measured.ticks <= 0) continue;
      if (!heading) std::printf("\n%-44s %8s %12s %16s\n", "replay", "ticks", "a tick", "x real time");
      heading = true;
      std::printf("%-44s %8.0f %9.2f us %16.0f\n", name.c_str(), measured.ticks,
                  measured.seconds / measured.ticks * 1e6, measured.ticks / kTicksPerSecond / measured.seconds);
    }
  }

  // "<= N" where the ratio meets its goal, "> N" where it does not.
  static std::string goalOf(const Comparison& comparison, double ratio) {
    if (comparison.goal <= 0) return "";
    char text[16];
    std::snprintf(text, sizeof text, "%s%g", ratio <= comparison.goal ? "<=" : "> ", comparison.goal);
    return text;
  }

  // The benchmark's name, without the "/manual_time" that a benchmark timed
  // by hand is given.
  static std::string nameOf(const Run& run) {
    std::string name = run.run_name.str();
    constexpr std::string_view kManualTime = "/manual_time";
    if (name.ends_with(kManualTime)) name.resize(name.size() - kManualTime.size());
    return name;
  }

  static std::string shown(double seconds) {
    char text[32];
    if (seconds >= 1e-3) {
      std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
    } else if (seconds >= 1e-6) {
      std::snprintf(text, sizeof text, "%.3f us", seconds * 1e6);
    } else {
      std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
    }
    return text;
  }

  std::vector<Comparison> comparisons_;
  std::map<std::string, Measured> measured_;
};

// Runs the benchmarks the command line picks, then prints the comparisons.
inline int runWithComparisons(int argc, char** argv, std::vector<Comparison> comparisons) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FigureReporter reporter(std::move(comparisons));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printComparisons();
  benchmark::Shutdown();
  return 0;
}

}  // namespace kestovan::bench
