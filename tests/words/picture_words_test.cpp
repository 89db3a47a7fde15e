#include "words/picture_words.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "catapult/catapult.h"
#include "game/program.h"
#include "platform/recording/key_schedule.h"
#include "platform/recording/time_of_day.h"
#include "support/case_name.h"
#include "support/headless_game.h"
#include "support/open_field.h"
#include "tanks/tanks.h"

namespace kestovan {

void PrintTo(const Told& told, std::ostream* os) {
  *os << (told.of == WordsOf::ScreenText ? "screen" : "picture") << (told.cut == Cut::Yes ? ", cut: \"" : ": \"")
      << told.text << '"';
}

namespace {

using testing::CaseName;
using testing::HeadlessGame;

// Everything the words told, in order.
struct ToldLog {
  std::vector<Told> told;
  PictureWords words{[this](const Told& t) { told.push_back(t); }};
};

Told screen(std::string text, Cut cut = Cut::No) { return {std::move(text), WordsOf::ScreenText, cut}; }
Told picture(std::string text, Cut cut = Cut::No) { return {std::move(text), WordsOf::Picture, cut}; }

const Told kTitle = screen(
    "ORLEMBA KESTOVAN\n"
    "Version 1.0, a castle siege for one player\n"
    "Written by Mirek Haldane\n"
    "Pictures by Ilse Varga\n"
    "Play-tested by the Thursday evening club\n"
    "Good luck, defender!\n"
    "Press any key to continue . . .",
    Cut::Yes);
const Told kMenu = screen("KESTOVAN MAIN MENU\n1. INSTRUCTIONS\n2. JUST PLAY GAME", Cut::Yes);
const Told kInstructions = screen(
    "ORLEMBA KESTOVAN, by Mirek Haldane.\n"
    "You play the part of the blue castle.  You've been attacked by\n"
    "the red castle, who has started sending robotic tanks equipped with\n"
    "a short range death ray at you.  Fortunately, you've been hard at work\n"
    "on your own secret weapon, a powerful catapult that can launch rocks\n"
    "all the way to the other side of the screen.\n"
    "How to play:\n"
    "A tank will start coming at you as soon as the game begins.  If the\n"
    "red castle is fairly close, then you should shoot the tank first.\n"
    "Every time you blow up a tank, the red castle sends another one,\n"
    "so sooner or later, you'll have to hit the castle.  To fire, press\n"
    "F1, and type in the angle (10-180) and velocity (0-100) you want.  Be\n"
    "sure to take the wind into account.  If the tank gets close enough,\n"
    "then you're toast.\n"
    "Thanks to Ilse Varga, who drew the castles and the tanks and then spent a\n"
    "great many evenings losing to them; to Tomas Brenner, who found the rocks\n"
    "that flew through the ground and the tanks that never stopped coming; and\n"
    "to the players of the Thursday evening club,\n"
    "who tested every version and were never short of sound advice.  And\n"
    "thank you, reader, for playing too.\n"
    "Press any key to continue . . .",
    Cut::Yes);
const Told kAngle = picture("Angle: a whole number of degrees, 10 to 180");
const Told kVelocity = picture("Velocity: a number, 0 to 100", Cut::Yes);

// The battlefield drawn: the red castle's distance, and the first tank's,
// which leaves 12 pixels left of the castle and rolls half a pixel at once.
std::vector<Told> battlefield(int redCastleDistance, int tankDistance) {
  return {picture("the red castle is " + std::to_string(redCastleDistance) + " pixels away", Cut::Yes),
          picture("F1 fires, Esc quits"),
          picture("a tank leaves the red castle, " + std::to_string(tankDistance) + " pixels away")};
}

std::vector<Told> joined(const std::vector<std::vector<Told>>& parts) {
  std::vector<Told> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// --- Whole recorded games ---

struct RecordedGame {
  const char* name;
  const char* keyFile;  // in tests/golden
  const char* start;    // as its expected file gives it
  std::vector<Told> told;
};
void PrintTo(const RecordedGame& game, std::ostream* os) { *os << game.name; }

class RecordedGameWordsTest : public ::testing::TestWithParam<RecordedGame> {};

TEST_P(RecordedGameWordsTest, TellsWhatASightedPlayerSees) {
  std::ifstream file(std::string(KESTOVAN_GOLDEN_DIR) + "/" + GetParam().keyFile);
  std::stringstream text;
  text << file.rdbuf();
  KeySchedule keys = std::get<KeySchedule>(parseKeySchedule(text.str()));
  HeadlessDevice device(ticksAtTimeOfDay(*parseTimeOfDay(GetParam().start)), std::move(keys.inputs));
  device.setTickLimit(20000);
  ToldLog log;
  EXPECT_EQ(runKestovan(device, &log.words, &log.words), 0);
  EXPECT_EQ(log.told, GetParam().told);
}

// The games' red castles stand at 285, 259, 192 and 205 (their traces say),
// and their wind lines read "wind: 7.773993 ->", "wind: 1.769392 ->",
// "wind: 5.434363 ->" and "wind: -1.971381 <-".
INSTANTIATE_TEST_SUITE_P(
    Games, RecordedGameWordsTest,
    ::testing::Values(
        RecordedGame{"CastleThenTank", "castle-then-tank.keys", "12:00:00.00",
                     joined({{kTitle, kMenu},
                             battlefield(270, 257),
                             {picture("wind 7.8 to the right", Cut::Yes), picture("the tank is 248 pixels away"),
                              kAngle, kVelocity, picture("the red castle is hit")},
                             {picture("wind 1.8 to the right", Cut::Yes), picture("the tank is 217 pixels away"),
                              kAngle, kVelocity, picture("the tank is destroyed"), screen("you win")}})},
        // No shot: the tank rolls to the blue castle and fires.
        RecordedGame{"TankFires", "tank-fires.keys", "09:30:00.00",
                     joined({{kTitle, kMenu},
                             battlefield(244, 231),
                             {picture("the tank is 120 pixels away"), picture("the tank fires its death ray"),
                              picture("the blue castle is destroyed"), screen("you lose\nthe end"),
                              picture("the picture melts away; Esc ends it")}})},
        // 4x, 1E99 and 200 for the angle, -5 for the velocity, each asked
        // again; then a lob that comes down beyond the right edge.
        RecordedGame{"NumberEntry", "number-entry.keys", "10:10:10.10",
                     joined({{kTitle, kMenu},
                             battlefield(177, 164),
                             {picture("wind 5.4 to the right", Cut::Yes), picture("the tank is 158 pixels away"),
                              kAngle, picture("Redo from start: 4x is not a number", Cut::Yes),
                              picture("Redo from start: 1E99 is too large a number", Cut::Yes),
                              picture("200 is out of range", Cut::Yes), kAngle, kVelocity,
                              picture("-5 is out of range", Cut::Yes), picture(kVelocity.text),
                              picture("the tank is 120 pixels away"), picture("off the screen to the right"),
                              picture("the tank fires its death ray"), picture("the blue castle is destroyed"),
                              screen("you lose\nthe end"), picture("the picture melts away; Esc ends it")}})},
        // The instructions on the way in, then Esc while a rock flies.
        RecordedGame{"InstructionsAndAQuit", "instructions-and-a-burst.keys", "18:45:00.00",
                     joined({{kTitle, kMenu, kInstructions},
                             battlefield(190, 177),
                             {picture("wind 2.0 to the left", Cut::Yes), picture("the tank is 171 pixels away"), kAngle,
                              kVelocity, picture("you quit the game")}})}),
    CaseName{});

// --- Where a shot ends ---

// A rock launched from (21, 157) at the red castle's and the tank's left x
// as given (1000 is out of the way): where it ends comes from the flight
// alone. At 45 degrees and 50, with no wind, it comes down at x 303.8 (in
// the step of flight time 8.0) unless a castle or a tank is in its way; at
// velocity 0 it falls straight down at x 21; at 180 degrees it leaves over
// the left edge, at 45 degrees and 100 over the right one.
struct ShotCase {
  const char* name;
  float angle;
  float velocity;
  float redCastleX;
  float tankX;
  float redCastleStanding;
  std::string told;
};
void PrintTo(const ShotCase& shot, std::ostream* os) { *os << shot.name; }

class ShotWordsTest : public ::testing::TestWithParam<ShotCase> {};

TEST_P(ShotWordsTest, TellsWhereTheShotEnded) {
  const ShotCase& shot = GetParam();
  HeadlessGame game;
  ToldLog log;
  testing::setUpOpenField(game, log.words);
  GameState& s = game.state();
  s.redCastleX = shot.redCastleX;
  s.redCastleStanding = shot.redCastleStanding;
  s.tankX = shot.tankX;
  s.tankActive = 1;
  testing::aimRock(s, shot.angle, shot.velocity, 0);
  game.device.setTickLimit(1000);
  for (int step = 0; step < 1000 && s.shotActive == 1; ++step) stepRock(*game.game);
  EXPECT_EQ(log.told, std::vector<Told>{picture(shot.told)});
}

INSTANTIATE_TEST_SUITE_P(Shots, ShotWordsTest,
                         ::testing::Values(
                             // 303.8 lies 38.8 beyond the castle's right column, 265.
                             ShotCase{"BeyondTheRedCastle", 45, 50, 250, 1000, 1, "beyond the red castle by 39"},
                             // The tank at 100 is nearer than the castle at 200.
                             ShotCase{"ShortOfTheNearerTarget", 45, 0, 200, 100, 1, "short of the tank by 79"},
                             ShotCase{"JustShort", 45, 0, 1000, 21.4f, 1, "just short of the tank"},
                             // A fallen castle is no target: 303.8 lies 193.8 beyond the tank's
                             // right column, 110.
                             ShotCase{"OnlyStandingTargets", 45, 50, 250, 100, 0, "beyond the tank by 194"},
                             // Down through x 293.3 at y 167.4 in the step of 7.7.
                             ShotCase{"RedCastleHit", 45, 50, 290, 1000, 1, "the red castle is hit"},
                             // Down through x 296.8 at y 169.7 in the step of 7.8.
                             ShotCase{"TankHit", 45, 50, 1000, 295, 1, "the tank is destroyed"},
                             ShotCase{"OffTheLeftEdge", 180, 50, 250, 100, 1, "off the screen to the left"},
                             ShotCase{"OffTheRightEdge", 45, 100, 250, 100, 1, "off the screen to the right"}),
                         CaseName{});

// --- The tank ---

TEST(TankWordsTest, TellsItsDistanceOnceWithinTwiceTheRaysReach) {
  HeadlessGame game;
  ToldLog log;
  testing::setUpOpenField(game, log.words);
  GameState& s = game.state();
  s.redCastleX = 149;  // the tank leaves from 137 and stands at 136.5 once sent
  sendTank(*game.game);
  const auto stepAndEnd = [&] {
    stepTank(*game.game);
    log.words.frameEnded(s);
  };
  stepAndEnd();           // 136
  stepAndEnd();           // 135.5: 120 pixels away, told
  s.rockX = s.tankX - 5;  // a rock just in front pushes it back to 138.7
  for (int frame = 0; frame < 4; ++frame) stepAndEnd();
  s.rockX = 0;
  for (int frame = 0; frame < 8; ++frame) stepAndEnd();  // and in again to 134.7, not told
  EXPECT_EQ(log.told, (std::vector<Told>{picture("a tank leaves the red castle, 121 pixels away"),
                                         picture("the tank is 120 pixels away")}));
}

}  // namespace
}  // namespace kestovan
