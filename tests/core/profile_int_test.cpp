#include "base/profile_int.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovaki {
namespace {

struct IntCase {
    const char* text;
    std::int32_t expected;  // with a default of 50
};

class ProfileIntTest : public testing::TestWithParam<IntCase> {};

TEST_P(ProfileIntTest, ReadsWithDefault50) {
    EXPECT_EQ(ProfileIntOr(GetParam().text, 50), GetParam().expected) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProfileIntTest,
    testing::ValuesIn(std::vector<IntCase>{
        {"75", 75},
        {"007", 7},
        {"+7", 7},
        {"-7", -7},
        {"500", 500},
        {"   75", 75},
        {"\t75", 50},
        {"75 ", 50},
        {"75%", 50},
        {"", 50},
        {"   ", 50},
        {"+", 50},
        {"-", 50},
        {"0x1E", 30},
        {"0X1e", 30},
        {"$1e", 30},
        {"0x", 50},
        {"$", 50},
        {"0x0", 0},
        {"-0x10", 50},
        {"-$10", 50},
        {"+$10", 50},
        {" $10", 16},
        {" 0x10", 50},
        {"$FFFFFFFF", -1},
        {"$80000000", -2147483647 - 1},
        {"$0000000000FF", 255},
        {"$100000000", 50},
        {"$1G", 50},
        {"2147483647", 2147483647},
        {"2147483648", 50},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", 50},
        {"99999999999999999999", 50},
    }));

}  // namespace
}  // namespace tovaki
