/*
 * Turns the game's state, or a number of the fire command, into a short English sentence. Both
 * tank sentences take their count from tankPixels, so they cannot disagree. A shot that ends on
 * the ground goes on to landing, which has nearestTarget pick what the rock came down closest to.
 * The state is only read.
 */
#include "words/sentences.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "core/battlefield_layout.h"

namespace kestovan::sentences {

namespace {

std::string pixelsAway(std::string_view thing, int pixels) {
  return std::string(thing) + " is " + std::to_string(pixels) + " pixels away";
}

// A number as a player reads it: up to seven significant digits, no zeros
// after the last one.
std::string numberText(float value) {
  char text[32];
  // Seven digits hide the error of a single: 9.99 is held as 9.9899998 and still reads "9.99".
  // From ten million on, %g turns to an exponent, "1e+07".
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  return text;
}

// A target of the rock, between its left and right columns (both its own).
struct Target {
  std::string_view name;
  float left;
  float right;

  // How far x lies outside the target, negative on its near side; 0 within.
  long double missBy(float x) const {
    if (x < left) return static_cast<long double>(x) - left;
    if (x > right) return static_cast<long double>(x) - right;
    return 0;
  }
};

std::optional<Target> nearestTarget(const GameState& s) {
  std::optional<Target> nearest;
  const auto consider = [&](const Target& target) {
    // Strictly nearer, so on a tie, or with the rock within both targets, the castle stays because
    // it is considered first.
    if (!nearest || std::fabs(target.missBy(s.rockX)) < std::fabs(nearest->missBy(s.rockX))) nearest = target;
  };
  if (s.redCastleStanding == 1) consider({"the red castle", s.redCastleX, s.redCastleX + layout::kCastleRightOffset});
  if (s.tankActive == 1) consider({"the tank", s.tankX, s.tankX + layout::kTankRightOffset});
  return nearest;
}

std::string landing(const GameState& s) {
  const std::optional<Target> target = nearestTarget(s);
  if (!target) return "the rock comes down";
  const long double miss = target->missBy(s.rockX);
  // Halves round away from 0: a miss of -0.3 gives 0 pixels and "just short of", one of -0.5 gives
  // "short of ... by 1".
  const long pixels = std::lround(std::fabs(miss));
  const std::string name(target->name);
  if (miss == 0) return "at the foot of " + name;
  const std::string side = miss < 0 ? "short of " : "beyond ";
  if (pixels == 0) return "just " + side + name;
  return side + name + " by " + std::to_string(pixels);
}

}  // namespace

std::string redCastleDistance(const GameState& state) {
  return pixelsAway("the red castle", static_cast<int>(state.redCastleX - state.blueCastleX));
}

// The tank's x is floored before the subtraction: a tank at 130.7 and a castle at 20 give 110.
int tankPixels(const GameState& state) { return static_cast<int>(std::floor(state.tankX) - state.blueCastleX); }

std::string tankDistance(const GameState& state) { return pixelsAway("the tank", tankPixels(state)); }

std::string tankSent(const GameState& state) {
  return "a tank leaves the red castle, " + std::to_string(tankPixels(state)) + " pixels away";
}

std::string wind(float wind) {
  char strength[32];
  std::snprintf(strength, sizeof strength, "%.1f", std::fabs(static_cast<double>(wind)));
  // Tests the rounded text, not the number, so -0.04 tells as "no wind" and not as "wind 0.0 to
  // the left".
  if (std::string_view(strength) == "0.0") return "no wind";
  return std::string("wind ") + strength + (wind < 0 ? " to the left" : " to the right");
}

std::string prompt(ShotNumber number, NumberRange range) {
  const std::string within = std::to_string(range.lowest) + " to " + std::to_string(range.highest);
  switch (number) {
    case ShotNumber::Angle:
      return "Angle: a whole number of degrees, " + within;
    case ShotNumber::Velocity:
      return "Velocity: a number, " + within;
  }
  return {};
}

std::string outOfRange(float typed) { return numberText(typed) + " is out of range"; }

std::string shotEnd(ShotEnd end, const GameState& state) {
  switch (end) {
    case ShotEnd::RedCastle:
      return "the red castle is hit";
    case ShotEnd::Tank:
      return "the tank is destroyed";
    case ShotEnd::Edge:
      // Needs rockX as the shot left it: once it is reset to 0, this would tell the left side.
      return state.rockX > state.startX ? "off the screen to the right" : "off the screen to the left";
    case ShotEnd::Ground:
      return landing(state);
  }
  return {};
}

}  // namespace kestovan::sentences
