#include "words/sentences.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/case_name.h"

namespace kestovan {
namespace {

using testing::CaseName;

// The wind line shows the number the wind was rolled to and an arrow: "<-"
// for the negative side, which pushes the rock to the left.
struct WindCase {
  const char* name;
  float wind;
  std::string told;
};
void PrintTo(const WindCase& wind, std::ostream* os) { *os << wind.name; }

class WindWordsTest : public ::testing::TestWithParam<WindCase> {};

TEST_P(WindWordsTest, TellsTheWindToATenth) { EXPECT_EQ(sentences::wind(GetParam().wind), GetParam().told); }

INSTANTIATE_TEST_SUITE_P(Winds, WindWordsTest,
                         ::testing::Values(WindCase{"ToTheRight", 7.773993f, "wind 7.8 to the right"},
                                           WindCase{"ToTheLeft", -3.26f, "wind 3.3 to the left"},
                                           WindCase{"AlmostTen", 9.96f, "wind 10.0 to the right"},
                                           WindCase{"TooWeakToTell", 0.04f, "no wind"},
                                           WindCase{"NoneFromTheNegativeSide", -0.0f, "no wind"}),
                         CaseName{});

}  // namespace
}  // namespace kestovan
