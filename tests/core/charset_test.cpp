// The program's fixed texts are written in UTF-8 and must reach the system as
// Shift-JIS bytes.
#include <gtest/gtest.h>

#include <string>

namespace tovaki::test {
namespace {

TEST(CharsetTest, LiteralsAreShiftJis) {
    EXPECT_EQ(std::string("一覧表\\"), "\x88\xEA\x97\x97\x95\x5C\x5C");
    EXPECT_EQ(std::string("ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ"), "\xB1\xCC\xDF\xD8\xB9\xB0\xBC\xAE\xDD\x20\xB4\xD7\xB0");
    EXPECT_EQ(std::string("はい(&Y)"), "\x82\xCD\x82\xA2(&Y)");
    EXPECT_EQ(std::string("ＯＫ"), "\x82\x6E\x82\x6A");
}

}  // namespace
}  // namespace tovaki::test
