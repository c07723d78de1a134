/*
 * Table of how ProfileIntOr turns a settings text into a 32-bit integer, falling back to the given
 * default, 50 here, for any text it does not take whole. Decimal with an optional sign and leading
 * spaces, "0x", "0X" and "$" hex, and the exact 32-bit limits are taken; a tab, trailing
 * characters, signed hex and values beyond 32 bits give the default.
 */
#include "base/profile_int.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "support/case_name.h"

namespace tovaki::test {
namespace {

struct IntCase {
    const char* name;
    const char* text;
    std::int32_t expected;  // with a default of 50
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << c.name; }

class ProfileIntTest : public testing::TestWithParam<IntCase> {};

TEST_P(ProfileIntTest, ReadsWithDefault50) {
    // The streamed text names the input on failure, since several rows differ only in blanks.
    EXPECT_EQ(ProfileIntOr(GetParam().text, 50), GetParam().expected) << '"' << GetParam().text << '"';
}

// Hex is read as 32 unsigned bits then taken as signed: "$FFFFFFFF" gives -1 and "$80000000" the
// smallest value, while "$100000000" needs a 33rd bit and falls back; leading spaces are allowed
// before "$" (" $10" gives 16) but not before "0x".
INSTANTIATE_TEST_SUITE_P(Table, ProfileIntTest,
                         testing::ValuesIn(std::vector<IntCase>{
                             {"Plain", "75", 75},
                             {"LeadingZeros", "007", 7},
                             {"PlusSign", "+7", 7},
                             {"MinusSign", "-7", -7},
                             {"AboveAHundred", "500", 500},
                             {"LeadingSpaces", "   75", 75},
                             {"LeadingTab", "\t75", 50},
                             {"TrailingSpace", "75 ", 50},
                             {"TrailingPercent", "75%", 50},
                             {"Empty", "", 50},
                             {"OnlySpaces", "   ", 50},
                             {"PlusOnly", "+", 50},
                             {"MinusOnly", "-", 50},
                             {"HexPrefix", "0x1E", 30},
                             {"HexPrefixInCapitals", "0X1e", 30},
                             {"DollarHex", "$1e", 30},
                             {"HexPrefixOnly", "0x", 50},
                             {"DollarOnly", "$", 50},
                             {"HexZero", "0x0", 0},
                             {"MinusHexPrefix", "-0x10", 50},
                             {"MinusDollar", "-$10", 50},
                             {"PlusDollar", "+$10", 50},
                             {"SpaceThenDollar", " $10", 16},
                             {"SpaceThenHexPrefix", " 0x10", 50},
                             {"DollarAllOnes", "$FFFFFFFF", -1},
                             {"DollarTopBitOnly", "$80000000", -2147483647 - 1},
                             {"DollarLeadingZeros", "$0000000000FF", 255},
                             {"DollarBeyond32Bits", "$100000000", 50},
                             {"DollarBadDigit", "$1G", 50},
                             {"Largest", "2147483647", 2147483647},
                             {"BeyondLargest", "2147483648", 50},
                             {"Smallest", "-2147483648", -2147483647 - 1},
                             {"BeyondSmallest", "-2147483649", 50},
                             {"TwentyDigits", "99999999999999999999", 50},
                         }),
                         CaseName());

}  // namespace
}  // namespace tovaki::test
