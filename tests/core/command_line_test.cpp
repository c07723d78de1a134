/*
 * Table-driven checks of SplitCommandLine: each case gives a raw command line and the exact list
 * of words it must split into, program path first. The rows fix the quoting rules (empty pairs,
 * quoted and unquoted stretches that join, unclosed and triple quotes), which bytes separate
 * words, double-byte characters, and arguments far longer than 256 bytes.
 */
#include "base/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/case_name.h"

namespace tovaki::test {
namespace {

struct SplitCase {
    const char* name;
    std::string line;
    std::vector<std::string> expected;  // program path first
};

// gtest prints a parameter through this, so a failing row is named by its case name rather than
// dumped field by field.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitCommandLineTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, Splits) {
    EXPECT_EQ(SplitCommandLine(GetParam().line.c_str()), GetParam().expected);
}

// Built at namespace scope so the table below can use them: 300 bytes is past the 256 of the case
// name, and 5000 is far past MAX_PATH.
const std::string kLong300(300, 'a');
const std::string kLong5000 = "C:\\" + std::string(5000, 'x') + ".bmp";

// An empty line still gives one word, the empty program path; in ControlBytesSeparate the bytes
// 0x01 and 0x1F split words while 0x7F stays inside "a.bmp\x7F".
INSTANTIATE_TEST_SUITE_P(
    Table, SplitCommandLineTest,
    testing::ValuesIn(std::vector<SplitCase>{
        {"ProgramOnly", "C:\\Tovaki.exe", {"C:\\Tovaki.exe"}},
        {"QuotedProgramWithTrailingBlanks",
         "\"C:\\Program Files\\Tovaki.exe\"  \t",
         {"C:\\Program Files\\Tovaki.exe"}},
        {"OneArgument", "Tovaki.exe C:\\a.bmp", {"Tovaki.exe", "C:\\a.bmp"}},
        {"QuotedArgumentWithSpaces",
         "Tovaki.exe \"C:\\My Pictures\\a.bmp\"",
         {"Tovaki.exe", "C:\\My Pictures\\a.bmp"}},
        {"EmptyQuotePairIsNoArgument", "Tovaki.exe \"\"", {"Tovaki.exe"}},
        {"EmptyPairsBeforeArgumentSkipped", "Tovaki.exe \"\" \"\"\"\"a.bmp", {"Tovaki.exe", "a.bmp"}},
        {"QuotedAndUnquotedStretchesJoin",
         "Tovaki.exe C:\\\"My Pictures\"\\a.bmp",
         {"Tovaki.exe", "C:\\My Pictures\\a.bmp"}},
        {"UnclosedQuoteRunsToTheEnd", "Tovaki.exe \"C:\\a b.bmp", {"Tovaki.exe", "C:\\a b.bmp"}},
        {"ThreeQuotesGiveAnEmptyArgument", "Tovaki.exe \"\"\"", {"Tovaki.exe"}},
        {"QuoteAfterEmptyPairRunsToTheEnd", "Tovaki.exe \"\"\" b.bmp", {"Tovaki.exe", " b.bmp"}},
        {"TwoArguments", "Tovaki.exe a.bmp b.bmp", {"Tovaki.exe", "a.bmp", "b.bmp"}},
        {"ControlBytesSeparate",
         "Tovaki.exe\x01\x1F"
         "a.bmp\x7F",
         {"Tovaki.exe", "a.bmp\x7F"}},
        {"DoubleByteCharactersPassWhole",
         "Tovaki.exe C:\\一覧表\\ソ.bmp",
         {"Tovaki.exe", "C:\\一覧表\\ソ.bmp"}},
        {"ArgumentOver256BytesTakenWhole", "Tovaki.exe " + kLong300, {"Tovaki.exe", kLong300}},
        {"VeryLongQuotedArgument", "Tovaki.exe \"" + kLong5000 + "\" x", {"Tovaki.exe", kLong5000, "x"}},
        {"EmptyLine", "", {""}},
    }),
    CaseName());

}  // namespace
}  // namespace tovaki::test
