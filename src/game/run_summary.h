#pragma once

#include <cstdint>
#include <string>

#include "core/game.h"

namespace kestovan {

// How a run of the program went, as its one summary line tells it.
struct RunSummary {
  float outcome = kPlaying;  // the record's outcome after the last frame
  int frames = 0;            // frames of the main loop
  std::uint32_t ticks = 0;   // clock ticks since the start
};

// "outcome=lost frames=N ticks=M"; the outcome is playing, quit, lost or won.
std::string summaryLine(const RunSummary& summary);

// Counts the frames of the main loop and keeps the outcome after the last.
class FrameCounter : public GameWatcher {
 public:
  void frameEnded(const GameState& state) override {
    ++frames_;
    outcome_ = state.outcome;
  }

  int frames() const { return frames_; }
  float outcome() const { return outcome_; }
  RunSummary summaryAt(std::uint32_t ticks) const { return {outcome_, frames_, ticks}; }

 private:
  int frames_ = 0;
  float outcome_ = kPlaying;
};

}  // namespace kestovan
