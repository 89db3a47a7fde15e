// Whole games from random start times with random key schedules, checked
// after every frame and every explosion, each bounded in ticks. In every
// fourth game a gunner aims its shots instead, and mostly wins. A run
// of 200 games or more must show each of its figures in a least share.
//
// KESTOVAN_RANDOM_GAMES sets how many games run (200 unless set), and
// KESTOVAN_RANDOM_GAMES_FIRST the number of the first one (0 unless set): a
// game's number alone decides its start time and its keys, so a failing game
// is played again on its own with KESTOVAN_RANDOM_GAMES_FIRST=<its number>
// KESTOVAN_RANDOM_GAMES=1.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/headless_game.h"

namespace kestovan::testing {
namespace {

// A whole number from `smallest` that the environment variable `name` gives,
// `otherwise` when it is unset; nothing when it holds anything else.
std::optional<std::uint32_t> setting(const char* name, std::uint32_t otherwise, std::uint32_t smallest) {
  const char* value = std::getenv(name);
  if (value == nullptr) return otherwise;
  const std::string_view text(value);
  std::uint32_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || number < smallest) {
    return std::nullopt;
  }
  return number;
}

// --- The rock's flight, worked out afresh ---

// The flight of a shot and the tank's roll meanwhile, written here on their
// own from the game's description, so that the gunner's aim does not lean on
// the code it plays against.
namespace flight {

constexpr long double kPi = 3.141592654;  // the launch's ten-digit value
constexpr float kTimeStep = 0.1f;
constexpr float kWindFactor = 0.1f;
constexpr float kGravity = 9.8f;
constexpr float kVerticalScale = 4.0f / 7.0f;
constexpr float kLaunchX = 21;
constexpr float kLaunchY = 157;
constexpr float kGroundY = 174;
constexpr float kCastleTopY = 159;
constexpr float kCastleRightOffset = 15;
constexpr float kTankTopY = 167;
constexpr float kTankRightOffset = 10;
constexpr float kRightEdgeX = 319;
constexpr float kLeftEdgeX = 1;
constexpr float kTankRoll = 0.5f;
constexpr float kTankBackOff = -0.8f;
constexpr float kTankFiringX = 75;

// What a shot finds on its way, as the fire command leaves it.
struct Field {
  float wind = 0;
  float redCastleX = 0;
  bool redCastleStanding = true;
  float tankX = 0;  // a tank is on the field
};

struct Shot {
  float angleDegrees = 0;
  float velocity = 0;
};

enum class End : std::uint8_t { Ground, RedCastle, Tank, LeftEdge, RightEdge, DeathRay };

// How a shot ends and the rock's x in its last step.
struct Landing {
  End end = End::Ground;
  float x = 0;
};

std::optional<End> impact(const Field& field, float x, float y) {
  if (y >= kGroundY) return End::Ground;
  if (y >= kCastleTopY && x >= field.redCastleX && x <= field.redCastleX + kCastleRightOffset) {
    // Over a fallen castle the rock flies on, and no tank is looked for.
    if (field.redCastleStanding) return End::RedCastle;
    return std::nullopt;
  }
  if (y >= kTankTopY && x >= field.tankX && x <= field.tankX + kTankRightOffset) return End::Tank;
  return std::nullopt;
}

// One frame of the tank after the rock's step; false once it fires instead.
bool rollTank(Field& field, float rockX) {
  if (!(field.tankX > kTankFiringX)) return false;
  const float ahead = field.tankX - rockX;
  field.tankX -= ahead < 20 && ahead > -1 ? kTankBackOff : kTankRoll;
  return true;
}

Landing fly(Field field, Shot shot) {
  const auto radians = static_cast<float>(static_cast<long double>(shot.angleDegrees) / 180 * kPi);
  const auto velX = static_cast<float>(std::cos(static_cast<long double>(radians)) * shot.velocity);
  const auto velY = static_cast<float>(std::sin(static_cast<long double>(radians)) * shot.velocity);
  float flightTime = 0;
  // The fire command's own step and the main loop's come before the tank
  // moves in the launch frame; every later frame has one step.
  for (int steps = 2;; steps = 1) {
    float x = 0;
    for (int step = 0; step < steps; ++step) {
      const long double t = flightTime;
      x = static_cast<float>((velX * t + kLaunchX) + t * t * kWindFactor * field.wind);
      const auto y = static_cast<float>((-t * velY + t * t * 0.5L * kGravity) * kVerticalScale + kLaunchY);
      if (const auto end = impact(field, x, y)) return {*end, x};
      if (x >= kRightEdgeX) return {End::RightEdge, x};
      if (x <= kLeftEdgeX) return {End::LeftEdge, x};
      flightTime += kTimeStep;
    }
    if (!rollTank(field, x)) return {End::DeathRay, x};
  }
}

}  // namespace flight

// --- A gunner who aims ---

// Plays the shots of a game with aim, until a given tick: once the last shot
// has ended it presses F1, and when the fire command asks for the angle it
// works out the shot that reaches its target with its own copy of the flight
// and types both numbers at once. It watches at the ends of ticks, the only
// moments a player sees, and reads the wind the fire command rolled from the
// game record, as a player reads it on the screen.
class Gunner {
 public:
  Gunner(HeadlessGame& game, std::uint32_t gameNumber, std::uint32_t lastTick)
      : game_(game), random_(gameNumber ^ kSeedApart), lastTick_(lastTick) {}

  void tickEnded(std::uint32_t tick) {
    if (tick >= lastTick_) return;
    const bool asked = angleAsked();
    if (asked && !angleWasAsked_) {
      answer(tick);
      angleWasAsked_ = true;
      return;  // the numbers are still in the keyboard
    }
    angleWasAsked_ = asked;
    if (!fireAwaited_ && readyToFire()) {
      game_.press(tick + static_cast<std::uint32_t>(below(kLongestAimTicks)), keys::kF1);
      fireAwaited_ = true;
    }
  }

 private:
  // Keeps the gunner's draws apart from the key plan's, which share the
  // game's number.
  static constexpr std::uint32_t kSeedApart = 0x9E3779B9;
  static constexpr int kLongestAimTicks = 10;

  enum class Target : std::uint8_t { RedCastle, Tank, BeyondTheRightEdge };

  struct Angles {
    int lowest;
    int highest;
  };

  // A shot as typed: whole degrees, and the velocity to a hundredth.
  struct TypedShot {
    int angleDegrees;
    int velocityHundredths;

    std::string velocityText() const {
      constexpr int kHundred = 100;
      const int hundredths = velocityHundredths % kHundred;
      return std::to_string(velocityHundredths / kHundred) + (hundredths < 10 ? ".0" : ".") +
             std::to_string(hundredths);
    }
    std::string keys() const { return std::to_string(angleDegrees) + "\r" + velocityText() + "\r"; }
    // The numbers the entry reads from those keys.
    flight::Shot shot() const { return {static_cast<float>(angleDegrees), std::stof(velocityText())}; }
  };

  bool angleAsked() const {
    const Screen& screen = game_.screen;
    return screen.mode() == DisplayMode::Graphics && screen.cursorRow() == 2 && screen.cursorColumn() == 7 &&
           screen.textRow(2).starts_with("Angle:");
  }

  bool readyToFire() const {
    const GameState& s = game_.state();
    return game_.screen.mode() == DisplayMode::Graphics && s.outcome == kPlaying && s.shotActive == 0 &&
           s.tankActive == 1;
  }

  void answer(std::uint32_t tick) {
    fireAwaited_ = false;
    const GameState& s = game_.state();
    const flight::Field field{s.wind, s.redCastleX, s.redCastleStanding == 1, s.tankX};
    game_.type(tick, aim(field).keys());
  }

  // Mostly the red castle while it stands, now and then its tank or a fast
  // flat shot into the ground beyond the right edge; once it has fallen, the
  // last tank, or beyond the edge while that tank is still far. A target that
  // no shot reaches gives way to the next.
  TypedShot aim(const flight::Field& field) {
    constexpr float kFarTankX = 150;
    std::vector<Target> targets;
    if (field.redCastleStanding) {
      if (chance(50)) targets.push_back(Target::BeyondTheRightEdge);
      if (chance(20)) targets.push_back(Target::Tank);
      targets.push_back(Target::RedCastle);
    } else if (field.tankX > kFarTankX && chance(50)) {
      targets.push_back(Target::BeyondTheRightEdge);
    }
    targets.push_back(Target::Tank);
    for (const Target target : targets) {
      if (const auto aimed = aimAt(target, field)) return *aimed;
    }
    constexpr TypedShot kAnyShot{45, 5000};
    return kAnyShot;
  }

  // From a few angles drawn in the target's range, the first that reaches
  // it with some velocity, and of those velocities the middle one.
  std::optional<TypedShot> aimAt(Target target, const flight::Field& field) {
    constexpr int kAnglesTried = 4;
    // Flat shots for the ground beyond the edge, lobs for the rest.
    const Angles angles = target == Target::BeyondTheRightEdge ? Angles{10, 20} : Angles{20, 75};
    for (int tries = 0; tries < kAnglesTried; ++tries) {
      const int angle = angles.lowest + below(angles.highest - angles.lowest + 1);
      const std::vector<int> velocities = velocitiesReaching(target, field, angle);
      if (!velocities.empty()) return TypedShot{angle, velocities[velocities.size() / 2]};
    }
    return std::nullopt;
  }

  // The slowest velocities, in hundredths and in order, that reach the
  // target from this angle, tried half a unit apart up to the first that
  // flies out over the right edge: a faster one is higher and farther at
  // every step, and flies out too. Just below that one lies the narrow band
  // of a flat shot into the ground beyond the edge, tried a hundredth apart.
  static std::vector<int> velocitiesReaching(Target target, const flight::Field& field, int angle) {
    constexpr int kCoarseStep = 50;
    constexpr int kHighest = 10000;
    std::vector<int> found;
    for (int coarse = 0; coarse <= kHighest; coarse += kCoarseStep) {
      const flight::Landing landing = flight::fly(field, TypedShot{angle, coarse}.shot());
      if (reaches(target, landing)) {
        found.push_back(coarse);
      } else if (!found.empty()) {
        break;
      } else if (landing.end == flight::End::RightEdge) {
        for (int fine = coarse - kCoarseStep + 1; fine < coarse; ++fine) {
          if (reaches(target, flight::fly(field, TypedShot{angle, fine}.shot()))) found.push_back(fine);
        }
        break;
      }
    }
    return found;
  }

  static bool reaches(Target target, flight::Landing landing) {
    switch (target) {
      case Target::RedCastle:
        return landing.end == flight::End::RedCastle;
      case Target::Tank:
        return landing.end == flight::End::Tank;
      case Target::BeyondTheRightEdge: {
        // Far enough that nothing of the ground's explosion is on the screen.
        constexpr float kGroundExplosionSize = 6;
        return landing.end == flight::End::Ground && landing.x - kGroundExplosionSize > kScreenWidth - 1;
      }
    }
    return false;
  }

  int below(int bound) { return static_cast<int>(random_() % static_cast<std::uint32_t>(bound)); }
  bool chance(int percent) { return below(100) < percent; }

  HeadlessGame& game_;
  std::mt19937 random_;
  std::uint32_t lastTick_;
  bool angleWasAsked_ = false;
  bool fireAwaited_ = false;
};

// --- The keys of one game ---

// Random keys by tick. Ctrl+C and Ctrl+Break never come: in the number entry
// they stop the program on purpose, as a fault does. In every fourth game
// the gunner plays instead, from the battlefield on.
class KeyPlan {
 public:
  explicit KeyPlan(std::uint32_t gameNumber)
      : random_(gameNumber), gunnerPlays_(gameNumber % kGunnerEvery == kGunnerEvery - 1) {}

  // A time of day anywhere in the day, one game in ten in the last minute
  // before midnight, so that the clock runs over midnight during play.
  std::uint32_t startTime() {
    constexpr std::uint32_t kDay = 24 * kCentisecondsPerHour;
    constexpr int kLastMinute = 6000;
    if (chance(10)) return kDay - 1 - static_cast<std::uint32_t>(below(kLastMinute));
    return static_cast<std::uint32_t>(random_() % kDay);
  }

  // Schedules the keys of a whole game; returns the tick of the last one.
  std::uint32_t pressKeys(HeadlessGame& game) {
    game_ = &game;
    startGame();
    if (gunnerPlays_) {
      leaveToTheGunner();
    } else {
      play();
    }
    finishGame();
    return tick_;
  }

  // The tick up to which the gunner plays, in its games.
  std::optional<std::uint32_t> gunnerUntil() const { return gunnerUntil_; }

 private:
  static constexpr std::uint32_t kGunnerEvery = 4;

  // Time for a few shots; a tank from afar reaches the blue castle in about
  // 400 frames.
  void leaveToTheGunner() {
    constexpr int kShortestTicks = 600;
    constexpr int kLongestTicks = 1200;
    tick_ += static_cast<std::uint32_t>(kShortestTicks + below(kLongestTicks - kShortestTicks + 1));
    gunnerUntil_ = tick_;
  }

  // The title's key, a few keys the menu drops, the menu's choice and after
  // "1" the instructions' key.
  void startGame() {
    press(anyKey());
    for (int junk = below(4); junk > 0; --junk) pressAfter(below(10), anyKey());
    const bool instructions = below(2) == 0;
    pressAfter(below(20), keys::character(instructions ? '1' : '2'));
    if (instructions) pressAfter(1 + below(20), anyKey());
  }

  // Shots, single keys, bursts of keys and now and then Esc, at random ticks.
  void play() {
    for (int events = below(40); events > 0; --events) {
      tick_ += static_cast<std::uint32_t>(below(60));
      const int kind = below(100);
      if (kind < 40) {
        shoot();
      } else if (kind < 70) {
        press(anyKey());
      } else if (kind < 90) {
        burst();
      } else if (kind < 91) {
        press(keys::kEsc);
      }
    }
  }

  // Ends the program from wherever it stands, once the keys typed before have
  // drained: at the menu "2" starts the game and Esc quits it; in a number
  // entry Esc erases what was typed and "45" with Enter is taken as an angle
  // or a velocity; during the melting Esc ends it; in play Esc quits.
  void finishGame() {
    constexpr std::uint32_t kDrainTicks = 40;
    constexpr int kRounds = 3;
    tick_ += kDrainTicks;
    for (int round = 0; round < kRounds; ++round) {
      for (const Key key :
           {keys::character('2'), keys::kEsc, keys::character('4'), keys::character('5'), keys::kEnter, keys::kEsc}) {
        pressAfter(3, key);
      }
    }
  }

  int below(int bound) { return static_cast<int>(random_() % static_cast<std::uint32_t>(bound)); }
  bool chance(int percent) { return below(100) < percent; }

  void press(Key key) { game_->press(tick_, key); }
  void pressAfter(int ticks, Key key) {
    tick_ += static_cast<std::uint32_t>(ticks);
    press(key);
  }

  Key anyKey() {
    constexpr std::uint8_t kCtrlC = 3;
    switch (below(4)) {
      case 0: {
        const auto character = static_cast<std::uint8_t>(1 + below(255));
        return character == kCtrlC ? keys::kEnter : Key{character, 0};
      }
      case 1:
        return Key{0, static_cast<std::uint8_t>(1 + below(255))};  // never 0, 0: Ctrl+Break
      case 2: {
        constexpr std::array kEditingKeys{keys::kEnter,   keys::kBackspace, keys::kTab,       keys::kCtrlU,
                                          keys::kHome,    keys::kEnd,       keys::kLeft,      keys::kRight,
                                          keys::kIns,     keys::kDel,       keys::kCtrlLeft,  keys::kCtrlRight,
                                          keys::kCtrlEnd, keys::kUp,        keys::kCtrlEnter, keys::kF1};
        return kEditingKeys[static_cast<std::size_t>(below(kEditingKeys.size()))];
      }
      default: {
        constexpr std::string_view kNumberCharacters = "0123456789.-+eE ";
        return keys::character(kNumberCharacters[static_cast<std::size_t>(below(kNumberCharacters.size()))]);
      }
    }
  }

  void burst() {
    constexpr int kLongestBurst = 40;
    for (int key = 5 + below(kLongestBurst - 5); key > 0; --key) press(anyKey());
  }

  // F1, then an angle and a velocity, each typed at once or a key a tick,
  // sometimes out of range or no number at all and then followed by a good
  // one, sometimes with editing keys among the digits.
  void shoot() {
    press(keys::kF1);
    const Aim& aim = kAims[static_cast<std::size_t>(below(100) < 45 ? 0 : below(kAims.size()))];
    enterNumber(aim.angles);
    enterNumber(aim.velocities);
  }

  // Whole numbers drawn for an entry.
  struct Range {
    int lowest;
    int highest;
  };
  struct Aim {
    Range angles;
    Range velocities;
  };
  // Lobs that reach the red castle or a tank in many winds, any shot at all,
  // and fast flat shots, which now and then meet the ground beyond the right
  // edge.
  static constexpr std::array kAims{Aim{{35, 55}, {20, 58}}, Aim{{10, 180}, {0, 100}}, Aim{{10, 16}, {65, 90}}};

  void enterNumber(Range range) {
    tick_ += static_cast<std::uint32_t>(below(20));
    if (chance(30)) {
      typeLine(badEntry());
      if (chance(20)) return;  // left for the keys that come later
    }
    typeLine(std::to_string(range.lowest + below(range.highest - range.lowest + 1)) + (chance(30) ? ".5" : ""));
  }

  std::string badEntry() {
    constexpr std::array<std::string_view, 14> kBadEntries{"",     "5",   "200", "-30", "180.01", "9.99",  "4x",
                                                           "1E99", "--5", "1e",  ".",   "1.2.3",  "  7 7", "1d3"};
    if (chance(15)) {
      std::string noise;
      for (int key = below(30); key > 0; --key) noise += static_cast<char>(' ' + below(95));
      return noise;
    }
    return std::string(kBadEntries[static_cast<std::size_t>(below(kBadEntries.size()))]);
  }

  void typeLine(const std::string& text) {
    const bool keyPerTick = chance(50);
    for (const char c : text) {
      if (chance(5)) press(anyKey());
      press(keys::character(c));
      if (keyPerTick) ++tick_;
    }
    press(keys::kEnter);
  }

  std::mt19937 random_;
  bool gunnerPlays_;
  std::optional<std::uint32_t> gunnerUntil_;
  HeadlessGame* game_ = nullptr;
  std::uint32_t tick_ = 0;
};

// --- What must hold throughout ---

// Watches one game and keeps the first rule it saw broken.
class Referee : public GameWatcher {
 public:
  explicit Referee(const Screen& screen) : screen_(screen) {}

  void frameEnded(const GameState& s) override {
    ++frames;
    checkFlag("shotActive", s.shotActive);
    checkFlag("tankActive", s.tankActive);
    checkFlag("blueCastleStanding", s.blueCastleStanding);
    checkFlag("redCastleStanding", s.redCastleStanding);
    if (s.blueCastleStanding > blueCastleStanding_) fault("the blue castle stood up again");
    if (s.redCastleStanding > redCastleStanding_) fault("the red castle stood up again");
    blueCastleStanding_ = s.blueCastleStanding;
    redCastleStanding_ = s.redCastleStanding;
    if (outcome != kPlaying) fault("a frame ran after the outcome was set");
    if (!(s.outcome == kPlaying || s.outcome == kQuit || s.outcome == kLost || s.outcome == kWon)) {
      fault("outcome is " + std::to_string(s.outcome));
    }
    outcome = s.outcome;
    if (s.shotActive == 0 && (s.rockX != 0 || s.rockY != 0)) {
      fault("no rock flies but it stands at " + std::to_string(s.rockX) + ", " + std::to_string(s.rockY));
    }
    followShot(s);
  }

  void explosionBegins(float centreX, float centreY, float size, std::int16_t /*green*/, std::int16_t blue,
                       float /*seedClock*/) override {
    const Blast kind = kindOf(size, blue);
    ++explosions[static_cast<std::size_t>(kind)];
    if (kind != Blast::BlueCastle) rockExploded_ = true;
    if (whollyOffTheScreen(centreX, centreY, size)) ++explosionsOffTheScreen;
    explosion_ = {centreX, centreY, size};
    beforeExplosion_ = screen_.picture().pixels;
  }

  // Nothing but the explosion draws while it plays, so the whole screen must
  // be back as it was.
  void explosionEnded() override {
    const auto& pixels = screen_.picture().pixels;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      if (pixels[i] == beforeExplosion_[i]) continue;
      std::ostringstream what;
      what << "the explosion at " << explosion_.centreX << ", " << explosion_.centreY << " of size " << explosion_.size
           << " left pixel " << i % kScreenWidth << ", " << i / kScreenWidth << " changed";
      fault(what.str());
      return;
    }
  }

  void rockLaunched(float /*wind*/, float /*angleDegrees*/, float /*velocity*/) override {
    ++shots;
    rockFlying_ = true;
    rockExploded_ = false;
  }

  // What blew up, told apart by the explosion's size and blue level.
  enum class Blast : std::uint8_t { Ground, RedCastle, Tank, BlueCastle };
  static Blast kindOf(float size, std::int16_t blue) {
    if (blue != 0) return Blast::BlueCastle;
    if (size == 6) return Blast::Ground;
    return size == 30 ? Blast::Tank : Blast::RedCastle;
  }

  // A centre more than size beyond an edge: nothing of it is on the screen.
  static bool whollyOffTheScreen(float centreX, float centreY, float size) {
    return centreX + size < 0 || centreX - size > kScreenWidth - 1 || centreY - size > kScreenHeight - 1;
  }

  int frames = 0;
  std::array<int, 4> explosions{};  // by Blast
  int explosionsOffTheScreen = 0;
  int shots = 0;
  // Shots that ended without an explosion, out over the left or right edge.
  int shotsOutLeft = 0;
  int shotsOutRight = 0;
  float outcome = kPlaying;
  std::optional<std::string> firstFault;

 private:
  void fault(const std::string& what) {
    if (!firstFault) firstFault = "frame " + std::to_string(frames) + ": " + what;
  }
  void checkFlag(const char* name, float value) {
    if (value != 0 && value != 1) fault(std::string(name) + " is " + std::to_string(value));
  }

  // A shot that ends without an explosion has reached an edge; the rock's x
  // at the end of the frame before tells which, as no step of a rock moves
  // it half the screen.
  void followShot(const GameState& s) {
    if (s.shotActive == 1) {
      lastRockX_ = s.rockX;
      return;
    }
    if (!rockFlying_) return;
    rockFlying_ = false;
    if (rockExploded_) return;
    ++(lastRockX_ < kScreenWidth / 2.0f ? shotsOutLeft : shotsOutRight);
  }

  struct Explosion {
    float centreX = 0, centreY = 0, size = 0;
  };

  const Screen& screen_;
  float blueCastleStanding_ = 1;
  float redCastleStanding_ = 1;
  Explosion explosion_;
  decltype(Picture::pixels) beforeExplosion_{};
  bool rockFlying_ = false;
  bool rockExploded_ = false;
  float lastRockX_ = 0;
};

// --- The games ---

// One figure of a run, with the least that every 200 games show: far below
// what they give, so that any 200 games in a row show it.
struct Figure {
  std::string_view name;
  long long count;
  long long leastIn200Games;
};

struct Figures {
  int games = 0;
  std::array<int, 4> byOutcome{};  // by the value of outcome
  long long shots = 0;
  long long shotsOutLeft = 0;
  long long shotsOutRight = 0;
  std::array<long long, 4> explosions{};  // by Referee::Blast
  long long explosionsOffTheScreen = 0;

  void add(const Referee& referee) {
    ++games;
    ++byOutcome[static_cast<std::size_t>(referee.outcome)];
    shots += referee.shots;
    shotsOutLeft += referee.shotsOutLeft;
    shotsOutRight += referee.shotsOutRight;
    for (std::size_t kind = 0; kind < explosions.size(); ++kind) explosions[kind] += referee.explosions[kind];
    explosionsOffTheScreen += referee.explosionsOffTheScreen;
  }

  std::vector<Figure> list() const {
    using enum Referee::Blast;
    return {{"won", ended(kWon), 20},
            {"lost", ended(kLost), 30},
            {"quit", ended(kQuit), 25},
            {"shots", shots, 300},
            {"out over the left edge", shotsOutLeft, 5},
            {"out over the right edge", shotsOutRight, 20},
            {"explosions on the ground", exploded(Ground), 100},
            {"on the red castle", exploded(RedCastle), 30},
            {"on tanks", exploded(Tank), 30},
            {"on the blue castle", exploded(BlueCastle), 30},
            {"wholly off the screen", explosionsOffTheScreen, 10}};
  }

  std::string summary() const {
    std::ostringstream text;
    text << games << " games";
    for (const Figure& figure : list()) text << ", " << figure.count << " " << figure.name;
    return text.str();
  }

 private:
  long long ended(float outcome) const { return byOutcome[static_cast<std::size_t>(outcome)]; }
  long long exploded(Referee::Blast kind) const { return explosions[static_cast<std::size_t>(kind)]; }
};

// Plays one game to its end; returns what went wrong, if anything.
std::optional<std::string> playGame(std::uint32_t gameNumber, Figures& figures) {
  KeyPlan plan(gameNumber);
  const std::uint32_t startTime = plan.startTime();
  HeadlessGame game(startTime);
  // Time enough after the last key for a death ray, its explosion and the
  // lost game's pause.
  constexpr std::uint32_t kTicksAfterTheLastKey = 400;
  game.device.setTickLimit(plan.pressKeys(game) + kTicksAfterTheLastKey);
  std::optional<Gunner> gunner;
  if (const auto until = plan.gunnerUntil()) {
    gunner.emplace(game, gameNumber, *until);
    game.device.onTickEnd = [&gunner](std::uint32_t tick, const Picture&) { gunner->tickEnded(tick); };
  }
  const std::string started = "started at " + std::to_string(startTime) + " hundredths, ";

  Referee referee(game.screen);
  game.game->watcher = &referee;
  std::optional<ProgramEnded> ended;
  try {
    ended = game.runProgram();
  } catch (const TickLimitReached& limit) {
    return started + "still running after " + std::to_string(limit.ticks) + " ticks";
  } catch (const std::exception& error) {
    return started + "threw " + error.what();
  }
  if (referee.firstFault) return started + *referee.firstFault;
  if (ended->exitCode != 0 || !ended->fault.empty()) {
    return started + "ended with exit code " + std::to_string(ended->exitCode) + " and \"" + ended->fault + "\"";
  }
  if (!(referee.outcome > kPlaying)) return started + "ended without an outcome";
  if (game.screen.mode() != DisplayMode::Text) return started + "ended outside the text mode";
  figures.add(referee);
  return std::nullopt;
}

TEST(RandomGamesTest, EveryGameKeepsTheRulesAndEndsCleanly) {
  const std::optional<std::uint32_t> firstSet = setting("KESTOVAN_RANDOM_GAMES_FIRST", 0, 0);
  const std::optional<std::uint32_t> countSet = setting("KESTOVAN_RANDOM_GAMES", 200, 1);
  ASSERT_TRUE(firstSet) << "KESTOVAN_RANDOM_GAMES_FIRST wants a game's number, not \""
                        << std::getenv("KESTOVAN_RANDOM_GAMES_FIRST") << "\"";
  ASSERT_TRUE(countSet) << "KESTOVAN_RANDOM_GAMES wants a number of games, 1 or more, not \""
                        << std::getenv("KESTOVAN_RANDOM_GAMES") << "\"";
  const std::uint32_t first = *firstSet;
  const std::uint32_t count = *countSet;
  ASSERT_LE(count, UINT32_MAX - first) << "KESTOVAN_RANDOM_GAMES_FIRST + KESTOVAN_RANDOM_GAMES is too many games";
  Figures figures;
  for (std::uint32_t gameNumber = first; gameNumber < first + count; ++gameNumber) {
    if (const auto fault = playGame(gameNumber, figures)) {
      FAIL() << "game " << gameNumber << " " << *fault
             << "; play it again with KESTOVAN_RANDOM_GAMES_FIRST=" << gameNumber << " KESTOVAN_RANDOM_GAMES=1";
    }
  }
  std::cout << figures.summary() << '\n';
  // Fewer games are too few for the shares to hold.
  constexpr std::uint32_t kGamesOfTheShares = 200;
  if (count < kGamesOfTheShares) return;
  for (const Figure& figure : figures.list()) {
    EXPECT_GE(figure.count, figure.leastIn200Games * count / kGamesOfTheShares)
        << figure.name << " in " << figures.summary();
  }
}

}  // namespace
}  // namespace kestovan::testing
