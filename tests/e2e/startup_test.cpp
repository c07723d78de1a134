// Start-up end to end: which run the command line chooses, the exit codes,
// and the report of an error that reaches the top of a conversion run.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "driver.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/settings_file.h"
#include "support/temp_folder.h"
#include "test_programs.h"

namespace tovaki::test {
namespace {

// The window caption that marks the settings run. The table cases wait for it, or make sure it
// never appears.
constexpr char kSettingsCaption[] = "Tovakiの設定";

// The two outcomes a command line can lead to: the settings dialog, or the box refusing a file
// that is not a .bmp.
enum class Run { Settings, WrongExtension };

struct CommandCase {
    const char* name;
    // The arguments after the program's path; "{dir}" stands for the test's
    // folder, which holds a.txt and a subfolder sub.
    std::string arguments;
    Run run;
};

// Lets googletest print a case by its name in failure messages.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class StartupRunTest : public testing::TestWithParam<CommandCase> {
protected:
    // Made before settings_, and each test case gets a fresh folder and a settings file with no
    // earlier content.
    TempFolder folder_{"起動"};
    SettingsFile settings_;
};

TEST_P(StartupRunTest, ChoosesTheRunAndEndsWithZero) {
    WriteFileBytes(folder_.Path("a.txt"), {'x'});
    folder_.MakeFolder("sub");
    std::string arguments = GetParam().arguments;
    // Replaces every "{dir}" (5 characters) with the folder's path, so "\"{dir}\\sub\"" becomes
    // the quoted path of the subfolder made just above.
    for (std::size_t at; (at = arguments.find("{dir}")) != std::string::npos;) {
        arguments.replace(at, 5, folder_.Path());
    }

    Program program(TovakiExe(), arguments);
    if (GetParam().run == Run::Settings) {
        HWND dialog = program.FindWindowByCaption(kSettingsCaption);
        ASSERT_TRUE(dialog) << "no settings dialog";
        // A dialog box appearing within 300 ms of the settings dialog would be an extra box.
        EXPECT_FALSE(program.NextBox(300)) << "a box beside the settings dialog";
        // Closing the dialog ends the run, so the exit code checked below can arrive.
        PostMessageA(dialog, WM_CLOSE, 0, 0);
    } else {
        std::optional<Box> box = program.NextBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->caption, "ｴﾗｰ");
        EXPECT_EQ(box->text, "拡張子 .bmp 以外のファイルは開けません。");
        // A timeout of 0 looks only once, since the box already stands in the program's place.
        EXPECT_FALSE(program.FindWindowByCaption(kSettingsCaption, 0)) << "the settings dialog was shown";
        ASSERT_TRUE(Press(*box, "OK"));
    }
    EXPECT_EQ(program.WaitForExit(), 0u);
}

// Each case shows that only the first non-empty argument counts. A non-empty first argument that
// is not an existing file leads to settings, while an existing .txt leads to the extension box
// even with a second argument after it.
INSTANTIATE_TEST_SUITE_P(Table, StartupRunTest,
                         testing::ValuesIn(std::vector<CommandCase>{
                             {"NoArgument", "", Run::Settings},
                             {"EmptyQuotes", "\"\"", Run::Settings},
                             {"Folder", "\"{dir}\\sub\"", Run::Settings},
                             {"MissingFile", "\"{dir}\\missing.bmp\"", Run::Settings},
                             {"Wildcard", "\"{dir}\\*.txt\"", Run::Settings},
                             {"ExistingFile", "\"{dir}\\a.txt\"", Run::WrongExtension},
                             {"SecondArgumentIgnored", "\"{dir}\\a.txt\" \"{dir}\\missing.bmp\"",
                              Run::WrongExtension},
                             {"EmptyQuotesBeforeTheFile", "\"\" \"{dir}\\a.txt\"", Run::WrongExtension},
                         }),
                         CaseName());

// A bitmap that is none ends the run in start-up's error report: where the
// error arose, then its message, and exit code 1.
TEST(StartupErrorReportTest, ShowsClassModuleAddressAndMessageThenExitsWithOne) {
    TempFolder folder("起動");
    SettingsFile settings;
    // With deleting on, a successful conversion would ask about deleting. The check after OK shows
    // that no such question comes.
    settings.Write(kDeleteOriginal, "1");
    const std::string bitmap = folder.Path("bad.bmp");
    // Only 16 bytes, far shorter than the 54 header bytes a valid bitmap needs, so the conversion
    // fails on it.
    WriteFileBytes(bitmap, {'B', 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0});

    Program program(TovakiExe(), "\"" + bitmap + "\"");
    std::optional<Box> box = program.NextBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption, "ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ");
    EXPECT_EQ(box->ButtonCaptions(), std::vector<std::string>{"OK"});

    const std::string text = box->text;
    const std::size_t lineEnd = text.find('\n');
    ASSERT_NE(lineEnd, std::string::npos) << text;
    const std::string first = text.substr(0, lineEnd);
    const std::string head = "EInvalidGraphicがﾓｼﾞｭｰﾙ Tovaki.exe の ";
    const std::string tail = " で発生しました。";
    // At least one character must lie between head and tail, so the substr below cannot reach past
    // the line.
    ASSERT_GT(first.size(), head.size() + tail.size()) << first;
    EXPECT_EQ(first.substr(0, head.size()), head);
    EXPECT_EQ(first.substr(first.size() - tail.size()), tail);
    const std::string address = first.substr(head.size(), first.size() - head.size() - tail.size());
    // Two hex digits per pointer byte: 8 digits in a 32-bit build, 16 in a 64-bit one.
    EXPECT_EQ(address.size(), 2 * sizeof(void*)) << address;
    EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF"), std::string::npos) << address;
    EXPECT_EQ(text.substr(lineEnd + 1), "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です.");

    ASSERT_TRUE(Press(*box, "OK"));
    EXPECT_FALSE(program.NextBox(500)) << "no delete question after a failed conversion";
    // The failed run leaves the bitmap in place and writes no JPEG.
    EXPECT_EQ(program.WaitForExit(), 1u);
    EXPECT_TRUE(FileExists(bitmap));
    EXPECT_FALSE(FileExists(folder.Path("bad.jpg")));
}

}  // namespace
}  // namespace tovaki::test
