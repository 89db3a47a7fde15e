#pragma once

#include <gtest/gtest.h>

#include <string>

namespace kestovan::testing {

// Names the cases of a TEST_P table after their `name` field, as the last
// argument of INSTANTIATE_TEST_SUITE_P.
struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

}  // namespace kestovan::testing
