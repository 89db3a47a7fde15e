// Whole games from random start times with random key schedules, checked
// after every frame and every explosion, each bounded in ticks.
//
// KESTOVAN_RANDOM_GAMES sets how many games run (200 unless set), and
// KESTOVAN_RANDOM_GAMES_FIRST the number of the first one (0 unless set): a
// game's number alone decides its start time and its keys, so a failing game
// is played again on its own with KESTOVAN_RANDOM_GAMES_FIRST=<its number>
// KESTOVAN_RANDOM_GAMES=1.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "support/headless_game.h"

namespace kestovan::testing {
namespace {

std::uint32_t setting(const char* name, std::uint32_t otherwise) {
  const char* value = std::getenv(name);
  return value == nullptr ? otherwise : static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10));
}

// --- The keys of one game ---

// Random keys by tick. Ctrl+C and Ctrl+Break never come: in the number entry
// they stop the program on purpose, as a fault does.
class KeyPlan {
 public:
  explicit KeyPlan(std::uint32_t gameNumber) : random_(gameNumber) {}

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
    play();
    finishGame();
    return tick_;
  }

 private:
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
  }

  void explosionBegins(float centreX, float centreY, float size, std::int16_t /*green*/, std::int16_t blue,
                       float /*seedClock*/) override {
    ++explosions[static_cast<std::size_t>(kindOf(size, blue))];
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

  void rockLaunched(float /*wind*/, float /*angleDegrees*/, float /*velocity*/) override { ++shots; }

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
  float outcome = kPlaying;
  std::optional<std::string> firstFault;

 private:
  void fault(const std::string& what) {
    if (!firstFault) firstFault = "frame " + std::to_string(frames) + ": " + what;
  }
  void checkFlag(const char* name, float value) {
    if (value != 0 && value != 1) fault(std::string(name) + " is " + std::to_string(value));
  }

  struct Explosion {
    float centreX = 0, centreY = 0, size = 0;
  };

  const Screen& screen_;
  float blueCastleStanding_ = 1;
  float redCastleStanding_ = 1;
  Explosion explosion_;
  decltype(Picture::pixels) beforeExplosion_{};
};

// --- The games ---

struct Figures {
  int games = 0;
  std::array<int, 4> byOutcome{};  // by the value of outcome
  long long frames = 0;
  long long shots = 0;
  std::array<long long, 4> explosions{};  // by Referee::Blast
  long long explosionsOffTheScreen = 0;
  std::uint32_t longestGameTicks = 0;

  void add(const Referee& referee, std::uint32_t ticks) {
    ++games;
    ++byOutcome[static_cast<std::size_t>(referee.outcome)];
    frames += referee.frames;
    shots += referee.shots;
    for (std::size_t kind = 0; kind < explosions.size(); ++kind) explosions[kind] += referee.explosions[kind];
    explosionsOffTheScreen += referee.explosionsOffTheScreen;
    longestGameTicks = std::max(longestGameTicks, ticks);
  }

  std::string summary() const {
    std::ostringstream text;
    text << games << " games: " << byOutcome[3] << " won, " << byOutcome[2] << " lost, " << byOutcome[1] << " quit; "
         << frames << " frames, " << shots << " shots; explosions: " << explosions[0] << " on the ground, "
         << explosions[1] << " on the red castle, " << explosions[2] << " on tanks, " << explosions[3]
         << " on the blue castle, " << explosionsOffTheScreen
         << " of them wholly off the screen; the longest game took " << longestGameTicks << " ticks";
    return text.str();
  }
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
  figures.add(referee, game.device.elapsedTicks());
  return std::nullopt;
}

TEST(RandomGamesTest, EveryGameKeepsTheRulesAndEndsCleanly) {
  const std::uint32_t first = setting("KESTOVAN_RANDOM_GAMES_FIRST", 0);
  const std::uint32_t count = setting("KESTOVAN_RANDOM_GAMES", 200);
  Figures figures;
  for (std::uint32_t gameNumber = first; gameNumber < first + count; ++gameNumber) {
    if (const auto fault = playGame(gameNumber, figures)) {
      FAIL() << "game " << gameNumber << " " << *fault
             << "; play it again with KESTOVAN_RANDOM_GAMES_FIRST=" << gameNumber << " KESTOVAN_RANDOM_GAMES=1";
    }
  }
  std::cout << figures.summary() << '\n';
}

}  // namespace
}  // namespace kestovan::testing
