// Checks a screenshot of the game's window against the same moment of the
// game on the headless device: every pixel of the game's picture, at its
// centre after the window's 4:3 scaling, must have its exact colour.
//
//   window_compare menu SHOT.png
//     the main menu, after one key at the title (in either blink phase);
//   window_compare entry SHOT.png KEYS_FROM_NS KEYS_TO_NS ANGLE VELOCITY
//     the velocity entry of the first shot: "2" at the menu and F1, sent
//     while the system clock went from KEYS_FROM_NS to KEYS_TO_NS
//     (nanoseconds since 1970), then ANGLE and Enter typed, and VELOCITY
//     without Enter;
//   window_compare keys SHOT.png KEY_FILE FROM_TICK TO_TICK
//     a picture of the game that the key file plays, at the end of one of the
//     ticks FROM_TICK to TO_TICK.
//
// The battlefield's random numbers and the wind are seeded from the clock,
// and a key reaches the game a little after it was sent, later still on a
// busy machine, so the entry is played for every tick at which each key may
// have been read; one must match exactly. Prints one line and exits 0 on a match, 1
// otherwise, 2 on wrong arguments.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/recording/key_file.h"
#include "platform/sdl/picture_layout.h"
#include "platform/shared/real_clock.h"
#include "support/headless_game.h"
#include "support/png_reader.h"

namespace kestovan {
namespace {

using sdl::Size;
using testing::HeadlessGame;
using testing::RgbPicture;

constexpr std::uint32_t kTicksSettled = 5;  // after the last key, for the picture to stand still

struct Mismatch {
  int count = 0;
  int firstX = -1;
  int firstY = -1;
};

// The window's pixels at the centres of the picture's pixels, against the
// picture's own colours.
Mismatch compare(const RgbPicture& shot, const Picture& picture, BlinkPhase phase) {
  const Size size{renderedWidth(picture), renderedHeight(picture)};
  std::vector<std::uint32_t> expected(sdl::pixelCount(size));
  renderPicture(picture, phase, expected);
  const sdl::Rect shown = sdl::layoutPicture({shot.width, shot.height}, size).shown;
  Mismatch mismatch;
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const int shotX = shown.x + (2 * x + 1) * shown.width / (2 * size.width);
      const int shotY = shown.y + (2 * y + 1) * shown.height / (2 * size.height);
      if (shot.at(shotX, shotY) == expected[static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width) + x]) {
        continue;
      }
      if (mismatch.count++ == 0) {
        mismatch.firstX = x;
        mismatch.firstY = y;
      }
    }
  }
  return mismatch;
}

// Outside the 4:3 picture the window is black.
int litBorderPixels(const RgbPicture& shot, Size picture) {
  const sdl::Rect shown = sdl::layoutPicture({shot.width, shot.height}, picture).shown;
  int lit = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const bool inside = x >= shown.x && x < shown.x + shown.width && y >= shown.y && y < shown.y + shown.height;
      lit += !inside && shot.at(x, y) != 0 ? 1 : 0;
    }
  }
  return lit;
}

// The pictures a headless game shows, one per tick from `fromTick` until the
// tick limit, the repeated ones left out.
std::vector<Picture> picturesOf(HeadlessGame& game, std::uint32_t fromTick, std::uint32_t toTick) {
  std::vector<Picture> pictures;
  game.device.setTickLimit(toTick);
  game.device.onTickEnd = [&](std::uint32_t tick, const Picture& picture) {
    if (tick >= fromTick && (pictures.empty() || pictures.back().generation != picture.generation)) {
      pictures.push_back(picture);
    }
  };
  try {
    game.runProgram();
  } catch (const TickLimitReached&) {
  }
  return pictures;
}

std::uint32_t ticksAt(std::int64_t sinceEpoch_ns) {
  const std::chrono::system_clock::time_point time{std::chrono::nanoseconds(sinceEpoch_ns)};
  return ticksAtSecondsOfDay(localSecondsOfDay(time));
}

int report(bool matched, const std::string& what) {
  std::printf("window_compare: %s %s\n", matched ? "match:" : "NO MATCH:", what.c_str());
  return matched ? 0 : 1;
}

std::string describe(const Mismatch& mismatch) {
  return std::to_string(mismatch.count) + " pixels differ, the first at (" + std::to_string(mismatch.firstX) + ", " +
         std::to_string(mismatch.firstY) + ")";
}

int compareMenu(const RgbPicture& shot) {
  HeadlessGame game;
  game.press(0, keys::kSpace);
  const std::vector<Picture> pictures = picturesOf(game, 1, kTicksSettled);
  if (pictures.empty()) return report(false, "the headless game showed no menu");
  const Picture& menu = pictures.back();
  const int border = litBorderPixels(shot, {renderedWidth(menu), renderedHeight(menu)});
  std::optional<Mismatch> best;
  for (const BlinkPhase phase : {BlinkPhase::Shown, BlinkPhase::Hidden}) {
    const Mismatch mismatch = compare(shot, menu, phase);
    if (!best || mismatch.count < best->count) best = mismatch;
  }
  if (best->count == 0 && border == 0) return report(true, "the menu");
  return report(false, "the menu: " + describe(*best) + "; " + std::to_string(border) + " lit pixels beside it");
}

// The ticks at which a key sent from `from_ns` to `to_ns` may have been read.
struct TickRange {
  std::uint32_t first;
  int count;
};

TickRange ticksWhileSent(std::int64_t from_ns, std::int64_t to_ns) {
  constexpr int kTicksEarlier = 3;  // the game's clock and the system's may differ by a little
  constexpr int kTicksLater = 5;    // the game reads it after xdotool has sent it
  const std::uint32_t from = ticksAt(from_ns);
  const auto sending = static_cast<int>((ticksAt(to_ns) + kTicksPerDay - from) % kTicksPerDay);
  return {(from + kTicksPerDay - kTicksEarlier) % kTicksPerDay, kTicksEarlier + sending + kTicksLater + 1};
}

struct EntryKeys {
  std::int64_t sentFrom_ns;
  std::int64_t sentTo_ns;
  std::string angle;
  std::string velocity;
};

int compareEntry(const RgbPicture& shot, const EntryKeys& keys) {
  const std::string typed = keys.angle + "\r" + keys.velocity;
  const TickRange ticks = ticksWhileSent(keys.sentFrom_ns, keys.sentTo_ns);
  std::optional<Mismatch> best;
  std::string bestMoment;
  // "2" read at one of the ticks, F1 at the same or a later one.
  for (int startOffset = 0; startOffset < ticks.count; ++startOffset) {
    const std::uint32_t startTick = (ticks.first + startOffset) % kTicksPerDay;
    for (int frame = 0; startOffset + frame < ticks.count; ++frame) {
      HeadlessGame game(centisecondsAtTick(startTick));
      game.press(0, keys::kSpace);
      game.press(0, keys::character('2'));
      game.press(frame, keys::kF1);
      game.type(frame, typed);
      const std::string moment =
          "from tick " + std::to_string(startTick) + " with F1 after " + std::to_string(frame) + " frames";
      for (const Picture& picture : picturesOf(game, frame, frame + kTicksSettled)) {
        const Mismatch mismatch = compare(shot, picture, BlinkPhase::Shown);
        if (mismatch.count == 0) return report(true, "the entry, " + moment);
        if (!best || mismatch.count < best->count) {
          best = mismatch;
          bestMoment = moment;
        }
      }
    }
  }
  return report(false,
                "the entry: at best " + (best ? describe(*best) + ", " + bestMoment : std::string("no picture")));
}

int compareKeyFile(const RgbPicture& shot, const std::string& keyFile, std::uint32_t fromTick, std::uint32_t toTick) {
  KeySchedule schedule;
  try {
    schedule = readKeyFile(keyFile);
  } catch (const KeyFileRefused& error) {
    std::fprintf(stderr, "window_compare: %s\n", error.what());
    return 2;
  }
  HeadlessGame game(schedule.startCentiseconds.value_or(kNoonCentiseconds));
  for (const ScheduledInput& input : schedule.inputs) game.device.schedule(input.tick, input.input);
  const std::string moment = keyFile + " between ticks " + std::to_string(fromTick) + " and " + std::to_string(toTick);
  std::optional<Mismatch> best;
  for (const Picture& picture : picturesOf(game, fromTick, toTick)) {
    const Mismatch mismatch = compare(shot, picture, BlinkPhase::Shown);
    if (mismatch.count == 0) return report(true, "a picture of " + moment);
    if (!best || mismatch.count < best->count) best = mismatch;
  }
  std::string failure = moment + ": at best ";
  failure += best ? describe(*best) : "no picture";
  return report(false, failure);
}

int run(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  const bool menu = what == "menu" && argc == 3;
  const bool entry = what == "entry" && argc == 7;
  const bool keyFile = what == "keys" && argc == 6;
  if (!menu && !entry && !keyFile) {
    std::fprintf(stderr,
                 "usage: window_compare menu SHOT.png | entry SHOT.png KEYS_FROM_NS KEYS_TO_NS ANGLE VELOCITY |\n"
                 "                      keys SHOT.png KEY_FILE FROM_TICK TO_TICK\n");
    return 2;
  }
  const auto shot = testing::readPngAsRgb(argv[2]);
  if (!shot) {
    std::fprintf(stderr, "window_compare: cannot read %s\n", argv[2]);
    return 2;
  }
  if (menu) return compareMenu(*shot);
  if (keyFile) {
    return compareKeyFile(*shot, argv[3], static_cast<std::uint32_t>(std::atoll(argv[4])),
                          static_cast<std::uint32_t>(std::atoll(argv[5])));
  }
  return compareEntry(*shot, {std::atoll(argv[3]), std::atoll(argv[4]), argv[5], argv[6]});
}

}  // namespace
}  // namespace kestovan

int main(int argc, char** argv) { return kestovan::run(argc, argv); }
