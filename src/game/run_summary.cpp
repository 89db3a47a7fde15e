/*
 * Formats a run's outcome, frames and ticks as one line of name=value pairs; any outcome other
 * than the three endings reads as playing.
 */
#include "game/run_summary.h"

namespace kestovan {

namespace {

const char* outcomeName(float outcome) {
  if (outcome == kWon) return "won";
  if (outcome == kLost) return "lost";
  if (outcome == kQuit) return "quit";
  return "playing";
}

}  // namespace

std::string summaryLine(const RunSummary& summary) {
  return std::string("outcome=") + outcomeName(summary.outcome) + " frames=" + std::to_string(summary.frames) +
         " ticks=" + std::to_string(summary.ticks);
}

}  // namespace kestovan
