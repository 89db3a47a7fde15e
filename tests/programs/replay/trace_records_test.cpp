/*
 * Compares whole trace lines, or single fields cut out of them, with the exact JSON text expected.
 * The frame tests set a few values in a fresh GameState, pass it to frameRecord and check either
 * the full line or one field through traceField, while the event tests give an aggregate to its
 * record function. The last test works on types: it counts GameState's fields at compile time and
 * matches that with the fields of a real line, so a field added to the state but not to the trace
 * makes it fail.
 */
#include "programs/replay/trace_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <utility>

#include "programs/replay/trace_field.h"
#include "support/case_name.h"

namespace kestovan::replay {
namespace {

using testing::CaseName;

class FrameRecordTest : public ::testing::Test {
 protected:
  // GameState holds the sprite buffers: keep it off the stack.
  std::unique_ptr<GameState> state = std::make_unique<GameState>();

  // The text of a field in the frame record.
  std::string fieldText(std::string_view name) const { return testing::traceField(frameRecord(1, 0, *state), name); }
};

TEST_F(FrameRecordTest, HoldsEveryNumberAndTheKeyInTheRecordsOrder) {
  state->gravity = 9.8f;
  // The length is given because the text begins with a zero byte; built from the bare literal, the
  // string would end there and be empty.
  state->keyPressed = std::string("\0;", 2);
  state->extendedKeyCode = 59;
  state->explosionLeft = -3;
  // An outcome is traced as its number, so kLost appears as 2 in the expected line.
  state->outcome = kLost;
  EXPECT_EQ(frameRecord(12, 345, *state),
            "{\"frame\":12,\"tick\":345,\"angle\":0,\"velocity\":0,\"startX\":0,\"startY\":0,\"prevRockX\":0,"
            "\"prevRockY\":0,\"shotActive\":0,\"flightTime\":0,\"rockX\":0,\"rockY\":0,\"velX\":0,\"velY\":0,"
            "\"gravity\":9.8,\"wind\":0,\"redCastleX\":0,\"blueCastleX\":0,\"tankActive\":0,\"tankX\":0,"
            "\"prevTankX\":0,\"tankStep\":0,\"blueCastleStanding\":0,\"redCastleStanding\":0,\"explosionLeft\":-3,"
            "\"explosionTop\":0,\"explosionRight\":0,\"explosionBottom\":0,\"planetX\":0,\"planetY\":0,"
            "\"discRadius\":0,\"moonOrbitRadius\":0,\"moonAngle\":0,\"prevMoonX\":0,\"prevMoonY\":0,\"starIndex\":0,"
            "\"moonRadians\":0,\"moonX\":0,\"moonY\":0,\"frameStart\":0,\"keyPressed\":\"\\u0000;\","
            "\"extendedKeyCode\":59,\"keyCode\":0,\"outcome\":2,\"meltX\":0,\"meltY\":0,\"meltStep\":0}\n");
}

struct SingleCase {
  const char* name;
  float value;
  const char* text;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const SingleCase& c, std::ostream* os) { *os << c.name; }

class SingleInTraceTest : public FrameRecordTest, public ::testing::WithParamInterface<SingleCase> {};

TEST_P(SingleInTraceTest, IsWrittenInItsShortestForm) {
  state->wind = GetParam().value;
  EXPECT_EQ(fieldText("wind"), GetParam().text);
}

// The shortest text is the one with the fewest digits that still reads back to the same float:
// 0.1f is not exactly 0.1, yet "0.1" is nearest to it alone, and one digit is enough for the
// smallest subnormal. JSON has no NaN or infinity, so those become null.
const SingleCase kSingles[] = {
    {"Whole", 175.0f, "175"},
    {"Tenth", 0.1f, "0.1"},
    {"Negative", -2.5f, "-2.5"},
    {"NegativeZero", -0.0f, "-0"},
    {"ClockReading", 43200.05f, "43200.05"},
    {"Tiny", std::numeric_limits<float>::denorm_min(), "1e-45"},
    {"Huge", std::numeric_limits<float>::max(), "3.4028235e+38"},
    {"NotANumber", std::numeric_limits<float>::quiet_NaN(), "null"},
    {"Infinite", -std::numeric_limits<float>::infinity(), "null"},
};

INSTANTIATE_TEST_SUITE_P(Singles, SingleInTraceTest, ::testing::ValuesIn(kSingles), CaseName{});

TEST_F(FrameRecordTest, SinglesReadBackToTheSameSingle) {
  std::mt19937 generator(7);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 2000; ++i) {
    // Random bits, rather than random values, reach very small and very large exponents and both
    // signs alike.
    const std::uint32_t pattern = bits(generator);
    float value = 0;
    std::memcpy(&value, &pattern, sizeof value);
    // Infinities and NaNs are written as null, which strtof cannot turn back into the value.
    if (!std::isfinite(value)) continue;
    state->rockX = value;
    const std::string text = fieldText("rockX");
    ASSERT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
  }
}

struct KeyCase {
  const char* name;
  // A std::string, as the F1 and F11 keys hold a zero byte that would end a C string.
  std::string key;
  const char* text;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyInTraceTest : public FrameRecordTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyInTraceTest, IsAJsonText) {
  state->keyPressed = GetParam().key;
  EXPECT_EQ(fieldText("keyPressed"), GetParam().text);
}

const KeyCase kKeys[] = {
    {"NoKey", "", "\"\""},
    {"Letter", "a", "\"a\""},
    {"Esc", "\x1b", "\"\\u001b\""},
    {"F1", std::string("\0;", 2), "\"\\u0000;\""},
    {"F11", std::string("\0\x85", 2), "\"\\u0000\\u0085\""},
    {"Quote", "\"", "\"\\\"\""},
    {"Backslash", "\\", "\"\\\\\""},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeyInTraceTest, ::testing::ValuesIn(kKeys), CaseName{});

TEST(EventRecordTest, ExplosionNamesItsArgumentsAndSeed) {
  // Designated initialisers have to follow the order in which the members are declared, so
  // reordering the members stops this from compiling.
  EXPECT_EQ(
      explosionRecord(
          {.tick = 501, .centreX = 200.5f, .centreY = 157, .size = 30, .green = 40, .blue = 0, .seedClock = 43227.52f}),
      "{\"event\":\"explode\",\"tick\":501,\"centreX\":200.5,\"centreY\":157,\"size\":30,\"green\":40,"
      "\"blue\":0,\"seedClock\":43227.52}\n");
}

TEST(EventRecordTest, LaunchHasTheAngleInDegrees) {
  EXPECT_EQ(launchRecord({.tick = 77, .wind = -3.25f, .angleDegrees = 45, .velocity = 61.5f}),
            "{\"event\":\"launch\",\"tick\":77,\"wind\":-3.25,\"angle\":45,\"velocity\":61.5}\n");
}

// --- Every field of the record in the trace ---

// Converts to a field of any type, to count an aggregate's fields: the most
// of them that brace-initialise it.
struct AnyField {
  template <typename T>
  constexpr operator T&() const noexcept;  // only ever named unevaluated
};

// The indices only set how often AnyField{} is repeated; their values are thrown away by the comma
// operator. Three of them ask whether T{AnyField{}, AnyField{}, AnyField{}} would compile.
template <typename T, std::size_t... Index>
constexpr bool initialisableWith(std::index_sequence<Index...> /*fields*/) {
  return requires { T{(void(Index), AnyField{})...}; };
}

template <typename T, std::size_t Count = 0>
constexpr std::size_t fieldCount() {
  // For a struct of two fields, one and then two initialisers are accepted and three are not, so
  // the recursion stops with Count at 2. It has to be if constexpr: with a plain if, the next
  // fieldCount would be instantiated regardless and the recursion would have no end.
  if constexpr (initialisableWith<T>(std::make_index_sequence<Count + 1>{})) {
    return fieldCount<T, Count + 1>();
  } else {
    return Count;
  }
}

// What the trace leaves out of the record, on purpose: the menu's key, and
// the sprite buffers, which no number of the game is.
constexpr std::size_t kUntracedFields = 1 + 6;

TEST_F(FrameRecordTest, HoldsEveryFieldOfTheRecordButTheMenuChoiceAndTheBuffers) {
  const std::string record = frameRecord(1, 0, *state);
  // Starts at one because separators are counted, and n fields have n - 1 of them. The fresh
  // state's key is empty, so no value can add a false match.
  std::size_t fields = 1;
  for (std::size_t at = record.find(",\""); at != std::string::npos; at = record.find(",\"", at + 1)) ++fields;
  const std::size_t frameAndTick = 2;
  // The line has 47 fields; less frame and tick, plus the 7 left out, that makes 52 for GameState.
  EXPECT_EQ(fields - frameAndTick + kUntracedFields, fieldCount<GameState>());
}

}  // namespace
}  // namespace kestovan::replay
