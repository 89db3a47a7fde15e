// The three text screens before the game: title, main menu, instructions.
#include "game/title_screens.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/screen/colours.h"

namespace kestovan {

namespace {

using colours::kBlue;
using colours::kCyan;
using colours::kGreen;
using colours::kLightBlue;
using colours::kLightGrey;
using colours::kRed;

// The command interpreter's PAUSE shows its own prompt and waits for a key, so the title and the
// instructions read no key themselves.
constexpr std::string_view kPause = "PAUSE";

void printLine(Screen& screen, std::string_view text) { screen.printText(text, LineEnd::Yes); }

void printEmptyLines(Screen& screen, int count) {
  for (int i = 0; i < count; ++i) printLine(screen, "");
}

// The padded string is a temporary that lives until printLine returns, so the view passed on stays
// valid for the whole call.
void printIndentedLine(Screen& screen, std::size_t indent, std::string_view text) {
  printLine(screen, std::string(indent, ' ').append(text));
}

// --- Title ---

// One line of the logo: '#' stands for a medium-shade block, '+' for a
// light-shade block. Each line starts one column further left than the one
// above, so the banner leans to the right; the letters in it stand upright
// (leaning with it, strokes one cell wide would fall apart into steps). The
// trailing spaces up to `length` are printed too.
struct LogoLine {
  std::string_view pattern;
  // Length of the whole printed line, indent included. It must be at least indent plus pattern,
  // because resize would cut off the rest; the ninth line just fits, with 16 + 38 = 54.
  std::size_t length;
};
// Each line takes one column off, so the ten lines run from 24 down to 15. With more lines than
// this value plus one, the unsigned indent would wrap below 0.
constexpr std::size_t kLogoTopIndent = 24;
constexpr std::array<LogoLine, 10> kLogo{{
    {"+++++++++++++++++++++++++++++++", 64},
    {"+++++++++++++++++++++++++++++++", 64},
    {"+", 54},
    {"#  # ### ### ### ### # #  #  #  #", 54},
    {"+# #  #   #    #  # # # # # # ## #", 60},
    {"+ ##   ##  ###  #  # # # # # # ## #", 60},
    {"++ ##   #     #  #  # # # # ### # ##", 54},
    {"+++ # #  #     #  #  # #  #  # # # ##", 54},
    {"++++ #  # ### ###  #  ###  #  # # #  #", 54},
    {"+++++++++++++++++++++++++++++++++++++++", 54},
}};

std::string logoText(std::size_t indent, const LogoLine& line) {
  constexpr char kMediumShade = '\xB1';
  constexpr char kLightShade = '\xB0';
  std::string text(indent, ' ');
  for (const char c : line.pattern) text += c == '#' ? kMediumShade : c == '+' ? kLightShade : ' ';
  // Pads with spaces up to the full length: the third line is 22 spaces of indent, one shade block
  // and then 31 more spaces to reach 54.
  text.resize(line.length, ' ');
  return text;
}

void printLogo(Screen& screen) {
  std::size_t indent = kLogoTopIndent;
  // The postfix decrement hands over the old value, so the first line gets the full top indent.
  for (const LogoLine& line : kLogo) printLine(screen, logoText(indent--, line));
}

// --- Menu ---

constexpr std::int16_t kBoxTopRow = 10;
constexpr std::int16_t kBoxColumn = 25;
// The box is 1 + 24 + 1 characters wide and covers columns 25 to 50. A text starting here can have
// 20 characters before it would run into the right border; the longest, the heading, has 18.
constexpr std::int16_t kMenuTextColumn = 30;
constexpr std::int16_t kHeadingRow = 11;
constexpr std::int16_t kChoicesRow = 13;

// Code page 437's double-line box characters.
constexpr char kTopLeft = '\xC9';
constexpr char kTopRight = '\xBB';
constexpr char kBottomLeft = '\xC8';
constexpr char kBottomRight = '\xBC';
constexpr char kHorizontal = '\xCD';
constexpr char kVertical = '\xBA';
constexpr char kLeftTee = '\xCC';
constexpr char kRightTee = '\xB9';

// One row of the box: two end characters with `fill` repeated between them.
struct BoxLine {
  char left;
  char fill;
  char right;
};
constexpr std::size_t kBoxInnerWidth = 24;
// From kBoxTopRow these seven lines fill rows 10 to 16, so their order is tied to the row
// constants above: the heading falls in row 11, the line under it is row 12 and the choices take
// rows 13 and 14.
constexpr std::array<BoxLine, 7> kBox{{
    {kTopLeft, kHorizontal, kTopRight},
    {kVertical, ' ', kVertical},
    {kLeftTee, kHorizontal, kRightTee},  // under the heading
    {kVertical, ' ', kVertical},
    {kVertical, ' ', kVertical},
    {kVertical, ' ', kVertical},
    {kBottomLeft, kHorizontal, kBottomRight},
}};

std::string boxText(const BoxLine& line) {
  return std::string(1, line.left).append(kBoxInnerWidth, line.fill).append(1, line.right);
}

void printLineAtColumn(Screen& screen, std::int16_t column, std::string_view text) {
  screen.tabTo(column);
  printLine(screen, text);
}

// Draws in layers, and the order matters: the box comes first because its blank fill would wipe
// out texts already there, then the texts, and last the border cells that the tabs blanked. Each
// locate goes back to column 1, so that tabTo moves forward to its column.
void drawMenu(Screen& screen) {
  screen.clearScreen();
  screen.locate(kBoxTopRow, 1);
  screen.setTextColour(kBlue);
  for (const BoxLine& line : kBox) printLineAtColumn(screen, kBoxColumn, boxText(line));

  screen.locate(kHeadingRow, 1);
  screen.setTextColour(kGreen);
  printLineAtColumn(screen, kMenuTextColumn, "KESTOVAN MAIN MENU");

  screen.locate(kChoicesRow, 1);
  screen.setTextColour(kCyan);
  printLineAtColumn(screen, kMenuTextColumn, "1. INSTRUCTIONS");
  printLineAtColumn(screen, kMenuTextColumn, "2. JUST PLAY GAME");

  // Tabbing to the texts spaced over the box's left border: draw it again.
  screen.locate(kHeadingRow, 1);
  screen.setTextColour(kBlue);
  // A single char has no terminating zero, so the view is given its length.
  const std::string_view leftBorder(&kVertical, 1);
  printLineAtColumn(screen, kBoxColumn, leftBorder);
  screen.locate(kChoicesRow, 1);
  // Two prints for the two choices: the line end of the first moves on from row 13 to row 14. Each
  // prints the border character alone, which leaves the text to its right standing.
  printLineAtColumn(screen, kBoxColumn, leftBorder);
  printLineAtColumn(screen, kBoxColumn, leftBorder);
}

// --- Instructions ---

constexpr std::array<std::string_view, 5> kStory{
    "You play the part of the blue castle.  You've been attacked by",
    "the red castle, who has started sending robotic tanks equipped with",
    "a short range death ray at you.  Fortunately, you've been hard at work",
    "on your own secret weapon, a powerful catapult that can launch rocks",
    "all the way to the other side of the screen.",
};

constexpr std::array<std::string_view, 7> kHowToPlay{
    "A tank will start coming at you as soon as the game begins.  If the",
    "red castle is fairly close, then you should shoot the tank first.",
    "Every time you blow up a tank, the red castle sends another one,",
    "so sooner or later, you'll have to hit the castle.  To fire, press",
    "F1, and type in the angle (10-180) and velocity (0-100) you want.  Be",
    "sure to take the wind into account.  If the tank gets close enough,",
    "then you're toast.",
};

constexpr std::array<std::string_view, 6> kThanks{
    "Thanks to Ilse Varga, who drew the castles and the tanks and then spent a",
    "great many evenings losing to them; to Tomas Brenner, who found the rocks",
    "that flew through the ground and the tanks that never stopped coming; and",
    "to the players of the Thursday evening club,",
    "who tested every version and were never short of sound advice.  And",
    "thank you, reader, for playing too.",
};

// Count is deduced from the array, so texts of 5, 7 and 6 lines share this one function.
template <std::size_t Count>
void printLines(Screen& screen, const std::array<std::string_view, Count>& lines) {
  for (const std::string_view line : lines) printLine(screen, line);
}

}  // namespace

// The page takes 22 rows, empty ones included, so PAUSE starts on row 23 of a standard 25-row text
// screen. Adding more than a line or two would scroll the top away.
void showTitle(Game& game) {
  Screen& screen = game.screen;
  screen.clearScreen();
  screen.setTextColour(kRed);
  printEmptyLines(screen, 1);
  printLogo(screen);
  printEmptyLines(screen, 2);
  printIndentedLine(screen, 31, "ORLEMBA KESTOVAN");
  printEmptyLines(screen, 1);

  screen.setTextColour(kGreen);
  printIndentedLine(screen, 18, "Version 1.0, a castle siege for one player");
  printIndentedLine(screen, 25, "Written by Mirek Haldane");
  printIndentedLine(screen, 25, "Pictures by Ilse Varga");

  screen.setTextColour(kCyan);
  printEmptyLines(screen, 1);
  printIndentedLine(screen, 18, "Play-tested by the Thursday evening club");
  printIndentedLine(screen, 27, "Good luck, defender!");

  screen.setTextColour(kLightGrey);
  printEmptyLines(screen, 1);
  screen.runCommand(kPause);
}

void runMenu(Game& game) {
  drawMenu(game.screen);
  GameState& s = game.state;
  do {
    // Cleared on every round: a wrong key left here would keep the inner loop from reading again,
    // and the outer one would never end. An empty string means no key yet; a function key, with
    // its two characters, matches neither choice and is dropped.
    s.menuChoice = "";
    while (s.menuChoice.empty()) s.menuChoice = game.screen.readKey();
  } while (s.menuChoice != "1" && s.menuChoice != "2");
}

// Like the title, this page fills 22 rows (1 + 5 + 1 + 1 + 7 + 1 + 6) ahead of PAUSE, so a longer
// text has little room left.
void showInstructions(Game& game) {
  Screen& screen = game.screen;
  screen.clearScreen();
  screen.setTextColour(kLightBlue);
  printLine(screen, "ORLEMBA KESTOVAN, by Mirek Haldane.");
  printLines(screen, kStory);
  printEmptyLines(screen, 1);
  printLine(screen, "How to play:");
  printLines(screen, kHowToPlay);
  printEmptyLines(screen, 1);
  printLines(screen, kThanks);
  screen.runCommand(kPause);
}

}  // namespace kestovan
