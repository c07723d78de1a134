// The one way table cases (TEST_P) are named. Each case carries a `name`;
// the instantiation passes CaseName(), which makes it the test's name, and a
// PrintTo beside the case type prints it in failure reports and the test
// list (GoogleTest looks PrintTo up in the case type's own namespace, so it
// cannot be shared from here):
//
//   void PrintTo(const SomeCase& c, std::ostream* os) { *os << c.name; }
//   INSTANTIATE_TEST_SUITE_P(Table, SomeTest, testing::ValuesIn(kCases), CaseName());
#pragma once

#include <string>

namespace tovaki::test {

struct CaseName {
    template <typename ParamInfo>
    std::string operator()(const ParamInfo& info) const {
        return std::string(info.param.name);
    }
};

}  // namespace tovaki::test
