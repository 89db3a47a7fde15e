// The explosion: 65 arcs that start at random moments and grow outward
// through a colour ramp, over a saved piece of the screen that is put back
// when they are done.
#include "effects/explosion.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/tick_wait.h"
#include "platform/screen/colours.h"

namespace kestovan {

namespace {

using colours::kBlack;

constexpr std::size_t kFragments = 65;
constexpr std::int16_t kFirstRampEntry = 100;
constexpr std::int16_t kRampTurn = 115;
constexpr std::int16_t kLastRampEntry = 130;
constexpr std::int16_t kSpent = 131;  // the colour of a fragment that has run through the ramp

using Fragments = std::array<Fragment, kFragments>;

void scatterFragments(Screen& screen, Fragments& fragments) {
  constexpr long double kWidestStartAngle = 5.8L;
  constexpr long double kStartColours = 5;
  for (Fragment& fragment : fragments) {
    fragment.radius = 0;
    fragment.startAngle = static_cast<float>(screen.randomUnit() * kWidestStartAngle);
    fragment.endAngle = static_cast<float>(screen.randomUnit() / 2.0L + fragment.startAngle);
    fragment.colour = static_cast<std::int16_t>(std::floor(screen.randomUnit() * kStartColours + kFirstRampEntry));
  }
}

// Red falls from 63 over the whole ramp while green rises to the turn and
// falls back; blue stays. `green` and `red` are the caller's and keep where
// the ramp left them.
void setRamp(Screen& screen, std::int16_t& green, std::int16_t blue, std::int16_t& red) {
  constexpr std::int16_t kLevelStep = 2;
  red = 63;
  for (std::int16_t entry = kFirstRampEntry; entry <= kLastRampEntry; ++entry) {
    screen.setPaletteEntry(entry, red + 256 * green + 65536 * blue);
    red = static_cast<std::int16_t>(red - kLevelStep);
    green = static_cast<std::int16_t>(entry < kRampTurn ? green + kLevelStep : green - kLevelStep);
  }
  screen.setPaletteEntry(kSpent, 0);
}

// The whole number nearest to centre + offset, taken from the exact sum. A
// sum rounded to a single first can turn a centre just past a half (a
// tank's x often is) into a half, and the edge would then fall a pixel
// short of the arcs, which are drawn around the centre's nearest pixel.
std::int16_t edgeAt(float centre, float offset) {
  return static_cast<std::int16_t>(std::lrint(static_cast<long double>(centre) + offset));
}

void saveBackground(Screen& screen, GameState& s, float centreX, float centreY, float size) {
  constexpr std::int16_t kRightmost = kScreenWidth - 1;
  constexpr std::int16_t kBottom = kScreenHeight - 1;
  s.explosionLeft = std::max<std::int16_t>(edgeAt(centreX, -size), 0);
  s.explosionTop = std::max<std::int16_t>(edgeAt(centreY, -size), 0);
  s.explosionRight = std::min(edgeAt(centreX, size), kRightmost);
  s.explosionBottom = std::min(edgeAt(centreY, size), kBottom);
  screen.captureSprite(s.explosionLeft, s.explosionTop, s.explosionRight, s.explosionBottom, s.explosionBackground);
}

// A centre further than `size` off the screen leaves the limited corners
// crossed, and captureSprite then takes the block from their top-left, not
// from (explosionLeft, explosionTop): the block goes back where it came from,
// so the screen is left exactly as it was.
void restoreBackground(Screen& screen, const GameState& s) {
  screen.placeSprite(s.explosionBackground, std::min(s.explosionLeft, s.explosionRight),
                     std::min(s.explosionTop, s.explosionBottom), PlaceMode::Copy);
}

// Blanks the oldest arc of the trail, then starts a waiting fragment or
// grows a live one by a pixel and a colour.
void stepFragment(Screen& screen, Fragment& fragment, float centreX, float centreY) {
  constexpr std::int16_t kTrail = 5;
  constexpr long double kStartChance = 0.7L;
  if (fragment.radius > kTrail - 1) {
    screen.drawArc(centreX, centreY, static_cast<float>(fragment.radius - kTrail), kBlack, fragment.startAngle,
                   fragment.endAngle);
  }
  if (fragment.radius == 0) {
    // Not drawn in the frame in which it starts.
    if (screen.randomUnit() > kStartChance) fragment.radius = 1;
  } else if (fragment.colour != kSpent) {
    ++fragment.radius;
    ++fragment.colour;
    screen.drawArc(centreX, centreY, fragment.radius, fragment.colour, fragment.startAngle, fragment.endAngle);
  }
}

}  // namespace

void explode(Game& game, std::int16_t& green, std::int16_t& blue, std::int16_t& red, float& centreX, float& centreY,
             float& size) {
  Screen& screen = game.screen;
  GameState& s = game.state;
  Fragments fragments{};
  const float seedClock = screen.clockSeconds();
  if (game.watcher != nullptr) game.watcher->explosionBegins(centreX, centreY, size, green, blue, seedClock);
  screen.seedRandom(seedClock);
  scatterFragments(screen, fragments);
  setRamp(screen, green, blue, red);

  std::int16_t frameCount = 0;
  float finished = 0;
  saveBackground(screen, s, centreX, centreY, size);
  do {
    ++frameCount;
    for (Fragment& fragment : fragments) stepFragment(screen, fragment, centreX, centreY);
    // The clock reading lands in flightTime, which no one reads until the
    // next launch sets it to 0.
    waitNextTick(screen, s.flightTime);
    if (static_cast<float>(frameCount) >= size) finished = 1;
  } while (!(finished > 0));
  restoreBackground(screen, s);
  if (game.watcher != nullptr) game.watcher->explosionEnded();
}

}  // namespace kestovan
