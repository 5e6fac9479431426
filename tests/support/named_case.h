// Cases of a parameterised suite that carry their own name: a `name` member
// (any text) names the test and is what gtest prints for a failing case.
//
//     struct StepCase {
//         const char* name;
//         float step;
//     };
//     using named_case::PrintTo;  // beside the case, where gtest looks for it
//     ...
//     INSTANTIATE_TEST_SUITE_P(Steps, StepTest, ::testing::Values(StepCase{"Zero", 0.0f}), CaseName());
//
// gtest looks PrintTo up in the case's own namespace only (an unnamed one,
// in most tests), hence the using-declaration; PrintTo sits in a namespace of
// its own so that it prints no other type of thermix::test that has a name.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace thermix::test {

template <typename Case>
concept NamedCase = requires(const Case& c) {
    std::string_view(c.name);
};

// INSTANTIATE_TEST_SUITE_P's name generator: the case's name.
struct CaseName {
    template <NamedCase Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};

namespace named_case {

template <NamedCase Case>
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

}  // namespace named_case
}  // namespace thermix::test
