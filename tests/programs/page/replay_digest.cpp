// Plays a key file on the headless device and prints a digest of the picture
// at the end of every tick, then how the run ended. Built for this machine
// and for WebAssembly, where long double is another type, the two must print
// the same for the same game.
//
//   replay_digest START KEYFILE     (START as HH:MM:SS.cc)
//
// Exits 0 after the run, 2 on wrong arguments or a bad key file.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "game/program.h"
#include "platform/headless/headless_device.h"
#include "platform/recording/key_schedule.h"
#include "platform/recording/time_of_day.h"
#include "platform/screen/picture_render.h"
#include "support/picture_digest.h"

namespace kestovan {
namespace {

// Ticks the run may go on after the last key before it is stopped.
constexpr std::uint32_t kTicksAfterTheLastKey = 2000;

// The picture as shown, blinking characters shown.
std::uint64_t digestOf(const Picture& picture) {
  const int width = renderedWidth(picture);
  const int height = renderedHeight(picture);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  renderPicture(picture, BlinkPhase::Shown, pixels);
  return testing::pictureDigest(width, height, pixels);
}

int run(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: replay_digest START KEYFILE\n");
    return 2;
  }
  const auto start = parseTimeOfDay(argv[1]);
  std::ifstream file(argv[2], std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const auto parsed = parseKeySchedule(text);
  if (!start || !file || std::holds_alternative<KeyFileError>(parsed)) {
    std::fprintf(stderr, "replay_digest: a bad start time or key file\n");
    return 2;
  }

  HeadlessDevice device(ticksAtTimeOfDay(*start));
  std::uint32_t lastKeyTick = 0;
  for (const ScheduledInput& scheduled : std::get<KeySchedule>(parsed).inputs) {
    device.schedule(scheduled.tick, scheduled.input);
    lastKeyTick = scheduled.tick;
  }
  device.setTickLimit(lastKeyTick + kTicksAfterTheLastKey);
  device.onTickEnd = [](std::uint32_t tick, const Picture& picture) {
    std::printf("tick %u picture %016llx\n", tick, static_cast<unsigned long long>(digestOf(picture)));
  };
  try {
    const int exitCode = runKestovan(device);
    std::printf("ended with %d after %u ticks, last picture %016llx\n", exitCode, device.elapsedTicks(),
                static_cast<unsigned long long>(digestOf(*device.lastPicture())));
  } catch (const TickLimitReached& limit) {
    std::printf("stopped at the tick limit, %u\n", limit.ticks);
  }
  return 0;
}

}  // namespace
}  // namespace kestovan

int main(int argc, char** argv) { return kestovan::run(argc, argv); }
