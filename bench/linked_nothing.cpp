// Links all that kestovan-replay links, and does nothing: the floor under a
// replay's whole process, loading and relocating included.
#include "programs/replay/replay.h"

int main(int argc, char** /*argv*/) {
  // Never true: the replay stays linked in without running.
  if (argc > 1000) return static_cast<int>(kestovan::replay::runReplay({}).summary.ticks);
  return 0;
}
