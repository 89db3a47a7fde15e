// Checks a picture that the web page painted against the headless game at
// the same tick: every pixel of the canvas must have its exact colour.
//
//   page_compare START INPUTS TICK BLINK WIDTH HEIGHT PIXELS
//
// START is the page's start= (HH:MM:SS.cc); INPUTS a file of the inputs the
// page's game took, one a line: "TICK key CHARACTER SCANCODE" or "TICK
// modifier 0 0"; TICK the tick, counted from the start, at which the page
// painted the picture, and BLINK (shown or hidden) its blink phase; PIXELS a
// file of the canvas's WIDTH x HEIGHT RGBA bytes.
//
// The headless game takes each input at its tick and is compared as it
// stands at the end of TICK, or with its last picture if it ended before.
// Prints one line and exits 0 on a match, 1 otherwise, 2 on wrong arguments.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/program.h"
#include "platform/headless/headless_device.h"
#include "platform/recording/time_of_day.h"
#include "platform/screen/picture_render.h"

namespace kestovan {
namespace {

struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

int usage() {
  std::fprintf(stderr, "usage: page_compare START INPUTS TICK shown|hidden WIDTH HEIGHT PIXELS\n");
  return 2;
}

int report(bool matched, const std::string& what) {
  std::printf("page_compare: %s %s\n", matched ? "match:" : "NO MATCH:", what.c_str());
  return matched ? 0 : 1;
}

// Schedules the inputs of the file; false when a line is no input.
bool scheduleInputs(const char* file, HeadlessDevice& device) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::uint32_t tick = 0;
    std::string kind;
    unsigned character = 0;
    unsigned scanCode = 0;
    if (!(fields >> tick >> kind >> character >> scanCode) || (kind != "key" && kind != "modifier")) return false;
    const Key key{static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scanCode)};
    device.schedule(tick, Input{kind == "key" ? InputKind::Key : InputKind::Modifier, key});
  }
  return in.eof();
}

// The picture of the headless game at the end of `tick`, or its last one if
// the program ended before.
std::optional<Picture> headlessPictureAt(HeadlessDevice& device, std::uint32_t tick) {
  std::optional<Picture> atTick;
  device.setTickLimit(tick + 1);
  device.onTickEnd = [&](std::uint32_t elapsedTicks, const Picture& picture) {
    if (elapsedTicks == tick + 1) atTick = picture;
  };
  try {
    runKestovan(device);
  } catch (const TickLimitReached&) {
  }
  return atTick ? atTick : device.lastPicture();
}

int compare(const Canvas& canvas, const Picture& picture, BlinkPhase phase) {
  const int width = renderedWidth(picture);
  const int height = renderedHeight(picture);
  if (canvas.width != width || canvas.height != height) {
    return report(false, "the canvas is " + std::to_string(canvas.width) + " x " + std::to_string(canvas.height) +
                             ", the picture " + std::to_string(width) + " x " + std::to_string(height));
  }
  std::vector<std::uint32_t> expected(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  renderPicture(picture, phase, expected);
  int differing = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::uint32_t shown =
        std::uint32_t{canvas.rgba[4 * i]} << 16 | std::uint32_t{canvas.rgba[4 * i + 1]} << 8 | canvas.rgba[4 * i + 2];
    if (shown != expected[i] && differing++ == 0) first = i;
  }
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (differing == 0) return report(true, "all " + size + " pixels");
  return report(false, std::to_string(differing) + " of the " + size + " pixels differ, the first at (" +
                           std::to_string(first % static_cast<std::size_t>(width)) + ", " +
                           std::to_string(first / static_cast<std::size_t>(width)) + ")");
}

int run(int argc, char** argv) {
  if (argc != 8) return usage();
  const auto start = parseTimeOfDay(argv[1]);
  const std::string blink = argv[4];
  Canvas canvas{std::atoi(argv[5]), std::atoi(argv[6]), {}};
  std::ifstream pixels(argv[7], std::ios::binary);
  canvas.rgba.assign(std::istreambuf_iterator<char>(pixels), std::istreambuf_iterator<char>());
  const auto expectedBytes = 4 * static_cast<std::size_t>(canvas.width) * static_cast<std::size_t>(canvas.height);
  if (!start || (blink != "shown" && blink != "hidden") || canvas.rgba.size() != expectedBytes) return usage();

  HeadlessDevice device(ticksAtTimeOfDay(*start));
  if (!scheduleInputs(argv[2], device)) return usage();
  const auto tick = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
  const std::optional<Picture> picture = headlessPictureAt(device, tick);
  if (!picture) return report(false, "the headless game showed nothing by tick " + std::to_string(tick));
  return compare(canvas, *picture, blink == "shown" ? BlinkPhase::Shown : BlinkPhase::Hidden);
}

}  // namespace
}  // namespace kestovan

int main(int argc, char** argv) { return kestovan::run(argc, argv); }
