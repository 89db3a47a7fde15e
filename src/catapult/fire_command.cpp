// F1: the wind, the angle and velocity entries on the top text rows, and the
// launch of the rock.
#include <cmath>
#include <string_view>

#include "catapult/catapult.h"
#include "platform/screen/colours.h"

namespace kestovan {

namespace {

// The wind's side comes from one draw, its size from a second one after
// another seeding from the clock.
struct WindSide {
  float scale;
  std::string_view label;
  std::string_view arrow;
};
constexpr WindSide kWindFromNegativeSide{-10, "wind: ", "<-"};
constexpr WindSide kWindFromPositiveSide{10, "wind:", "-> "};

constexpr std::int16_t kWindRow = 1;
constexpr std::int16_t kWindLineBlank = 30;  // wipes the previous wind line

void rollWind(Game& game) {
  Screen& screen = game.screen;
  GameState& s = game.state;
  screen.seedRandom(screen.clockSeconds());
  const auto direction = static_cast<float>(screen.randomUnit() * 2.0L);
  screen.locate(kWindRow, 1);
  screen.printSpaces(kWindLineBlank);

  const WindSide& side = direction <= 1 ? kWindFromNegativeSide : kWindFromPositiveSide;
  screen.seedRandom(screen.clockSeconds());
  s.wind = static_cast<float>(screen.randomUnit() * static_cast<long double>(side.scale));
  screen.locate(kWindRow, 1);
  screen.printText(side.label, LineEnd::No);
  screen.printNumber(s.wind);
  screen.printText(side.arrow, LineEnd::Yes);
}

// A number asked for on one text row until it lies in its range, both bounds
// included. Only the four columns of the entry are blanked before each try.
struct NumberEntry {
  ShotNumber number;
  std::int16_t row;
  std::string_view prompt;
  std::int16_t column;
  NumberRange range;
};
constexpr NumberEntry kAngleEntry{ShotNumber::Angle, 2, "Angle:   ", 7, {10, 180}};
constexpr NumberEntry kVelocityEntry{ShotNumber::Velocity, 3, "Velocity:   ", 10, {0, 100}};
constexpr std::string_view kEntryBlank = "    ";

bool takes(NumberRange range, float value) {
  return value >= static_cast<float>(range.lowest) && value <= static_cast<float>(range.highest);
}

void askNumber(Game& game, const NumberEntry& entry, float& value) {
  Screen& screen = game.screen;
  screen.locate(entry.row, 1);
  screen.printText(entry.prompt, LineEnd::Yes);
  do {
    screen.locate(entry.row, entry.column);
    screen.printText(kEntryBlank, LineEnd::No);
    screen.locate(entry.row, entry.column);
    if (game.watcher != nullptr) game.watcher->numberAsked(entry.number, entry.range, game.state);
    value = screen.readNumberLine(entry.range);
  } while (!takes(entry.range, value));
}

// The ten-digit value the launch has always used, not pi to full precision.
constexpr double kLaunchPi = 3.141592654;
constexpr float kLaunchOffsetX = 6;
constexpr float kLaunchY = 157;

void launch(Game& game) {
  GameState& s = game.state;
  const float angleDegrees = s.angle;
  s.startX = s.blueCastleX + kLaunchOffsetX;
  s.startY = kLaunchY;
  s.shotActive = 1;
  s.angle = static_cast<float>(static_cast<long double>(s.angle) / 180 * kLaunchPi);
  const long double radians = s.angle;
  s.velX = static_cast<float>(std::cos(radians) * s.velocity);
  s.velY = static_cast<float>(std::sin(radians) * s.velocity);
  s.flightTime = 0;
  if (game.watcher != nullptr) game.watcher->rockLaunched(s.wind, angleDegrees, s.velocity);
  stepRock(game);
}

}  // namespace

void fireCommand(Game& game) {
  rollWind(game);
  askNumber(game, kAngleEntry, game.state.angle);
  askNumber(game, kVelocityEntry, game.state.velocity);
  // A black diagonal across the corner of the entries: a quirk of the game,
  // kept as it always was.
  game.screen.drawLine(1, 1, 50, 50, colours::kBlack);
  launch(game);
}

}  // namespace kestovan
