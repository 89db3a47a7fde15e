/*
 * Checks the words the program hands to a speech voice, first over a whole recorded game and then
 * for single texts. The game test replays a key file on a headless device started at noon, passes
 * one PictureWords object to runKestovan in two roles, and compares what the recording voice
 * gathered with an expected list. The parameterised test calls spokenText directly and needs no
 * device.
 */
#include "programs/window/spoken_words.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "game/program.h"
#include "platform/headless/headless_device.h"
#include "platform/recording/key_schedule.h"
#include "platform/recording/time_of_day.h"
#include "support/case_name.h"

namespace kestovan {
namespace {

using testing::CaseName;

// Equality covers both fields, so the right sentence spoken with the wrong interrupt still fails
// the comparison.
struct Said {
  std::string text;
  speech::Interrupt interrupt;
  friend bool operator==(const Said&, const Said&) = default;
};
void PrintTo(const Said& said, std::ostream* os) {
  *os << (said.interrupt == speech::Interrupt::Yes ? "cutting short: \"" : "\"") << said.text << '"';
}

// The voice the tests hand the words to, in the place of the speech server.
class RecordingVoice final : public speech::Voice {
 public:
  void say(std::string_view text, speech::Interrupt interrupt) override {
    // The text is copied because the view need not outlive this call, while the list is read after
    // the game has ended.
    said.push_back({std::string(text), interrupt});
  }
  std::vector<Said> said;
};

Said cutting(std::string text) { return {std::move(text), speech::Interrupt::Yes}; }
Said after(std::string text) { return {std::move(text), speech::Interrupt::No}; }

// The recorded game that fells the red castle with its first shot and the
// last tank with its second, from its title to "you win".
TEST(SpokenWordsTest, SaysEverythingTheWordsTellCuttingShortWhereThePictureMovesOn) {
  std::ifstream file(std::string(KESTOVAN_GOLDEN_DIR) + "/castle-then-tank.keys");
  std::stringstream text;
  text << file.rdbuf();
  // std::get throws when the parse result holds its other alternative, so a malformed key file
  // stops the test before any game runs.
  KeySchedule keys = std::get<KeySchedule>(parseKeySchedule(text.str()));
  HeadlessDevice device(ticksAtTimeOfDay(*parseTimeOfDay("12:00:00.00")), std::move(keys.inputs));
  // Bounds the run, should the recorded keys no longer fit the questions the game asks.
  device.setTickLimit(20000);
  RecordingVoice voice;
  PictureWords words = spokenWords(voice);
  EXPECT_EQ(runKestovan(device, &words, &words), 0);

  // Order counts as well as wording: in each round the angle prompt waits its turn behind the wind
  // and the distance, while the velocity prompt cuts in.
  const std::vector<Said> expected = {
      cutting("ORLEMBA KESTOVAN. Version 1.0, a castle siege for one player. Written by Mirek Haldane. "
              "Pictures by Ilse Varga. Play-tested by the Thursday evening club. Good luck, defender! "
              "Press any key to continue . . ."),
      cutting("KESTOVAN MAIN MENU. 1. INSTRUCTIONS. 2. JUST PLAY GAME"),
      cutting("the red castle is 270 pixels away"),
      after("F1 fires, Esc quits"),
      after("a tank leaves the red castle, 257 pixels away"),
      cutting("wind 7.8 to the right"),
      after("the tank is 248 pixels away"),
      after("Angle: a whole number of degrees, 10 to 180"),
      cutting("Velocity: a number, 0 to 100"),
      after("the red castle is hit"),
      cutting("wind 1.8 to the right"),
      after("the tank is 217 pixels away"),
      after("Angle: a whole number of degrees, 10 to 180"),
      cutting("Velocity: a number, 0 to 100"),
      after("the tank is destroyed"),
      after("you win"),
  };
  EXPECT_EQ(voice.said, expected);
}

struct SpokenCase {
  const char* name;
  const char* text;
  const char* spoken;
};
void PrintTo(const SpokenCase& c, std::ostream* os) { *os << c.name; }

class SpokenTextTest : public ::testing::TestWithParam<SpokenCase> {};

TEST_P(SpokenTextTest, EndsEachLineAsASentence) { EXPECT_EQ(spokenText(GetParam().text), GetParam().spoken); }

// A line break becomes a full stop and a space, but only a space after a line that already ends in
// "!". The last line gains nothing, as "the end" shows.
INSTANTIATE_TEST_SUITE_P(Texts, SpokenTextTest,
                         ::testing::Values(SpokenCase{"OneSentence", "the tank is destroyed", "the tank is destroyed"},
                                           SpokenCase{"Lines", "you lose\nthe end", "you lose. the end"},
                                           SpokenCase{"LineEndingItsOwnSentence", "Good luck!\nPress a key",
                                                      "Good luck! Press a key"}),
                         CaseName{});

}  // namespace
}  // namespace kestovan
