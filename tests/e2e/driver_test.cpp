// The driver and its helpers proven on programs whose boxes and windows we
// choose, before the program itself shows any.
#include "driver.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jpg_association.h"
#include "recorder_log.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/settings_file.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"
#include "test_programs.h"

namespace tovaki::test {
namespace {

enum class Answer { Press, Escape, Close };

struct BoxCase {
    const char* name;
    UINT style;
    std::vector<std::string> buttons;
    std::string defaultButton;
    Answer answer;
    std::string pressed;  // for Answer::Press
    DWORD exitCode;       // what MessageBoxA returned
};

// ShellExecuteA returns an HINSTANCE whose value is above 32 on success and an error code
// otherwise, so it is turned into an integer for those comparisons.
INT_PTR OpenWithAssociation(const std::string& path) {
    return reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "Open", path.c_str(), nullptr, nullptr, SW_SHOW));
}

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

class DriverBoxTest : public testing::TestWithParam<BoxCase> {};

TEST_P(DriverBoxTest, ReadsAndAnswersBox) {
    const BoxCase& c = GetParam();
    // 表 ends in the byte 0x5C, which must come through as part of the text.
    const std::string text = "C:\\写真一覧表\\PIC~1.BMPを削除します。よろしいですか？";
    // The style goes as a decimal number; for example MB_YESNO | MB_ICONQUESTION is 4 | 32, giving
    // box 36 and then the caption and the quoted text.
    Program helper(BoxHelperExe(), "box " + std::to_string(c.style) + " 確認 \"" + text + "\"");

    std::optional<Box> box = helper.NextBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption, "確認");
    EXPECT_EQ(box->text, text);
    // Captions are compared with their mnemonic markers included.
    EXPECT_EQ(box->ButtonCaptions(), c.buttons);
    EXPECT_EQ(box->DefaultButton(), c.defaultButton);

    // Picks one of three ways of answering; each returns whether the answer reached the box.
    bool answered = c.answer == Answer::Press    ? Press(*box, c.pressed)
                    : c.answer == Answer::Escape ? PressEscape(*box)
                                                 : CloseBox(*box);
    ASSERT_TRUE(answered);
    // An empty optional, from a program still running, fails this comparison.
    EXPECT_EQ(helper.WaitForExit(), c.exitCode);
}

// MB_DEFBUTTON2 makes the second button the default; answering with Escape or by closing the box
// both yield IDCANCEL.
INSTANTIATE_TEST_SUITE_P(
    MessageBoxes, DriverBoxTest,
    testing::ValuesIn(std::vector<BoxCase>{
        {"YesNoPressNo",
         MB_YESNO | MB_ICONQUESTION,
         {"はい(&Y)", "いいえ(&N)"},
         "はい(&Y)",
         Answer::Press,
         "いいえ(&N)",
         IDNO},
        {"SecondDefaultPressYes",
         MB_YESNO | MB_DEFBUTTON2,
         {"はい(&Y)", "いいえ(&N)"},
         "いいえ(&N)",
         Answer::Press,
         "はい(&Y)",
         IDYES},
        {"CancelEscape", MB_OKCANCEL, {"OK", "キャンセル"}, "OK", Answer::Escape, "", IDCANCEL},
        {"CloseBox",
         MB_YESNOCANCEL,
         {"はい(&Y)", "いいえ(&N)", "キャンセル"},
         "はい(&Y)",
         Answer::Close,
         "",
         IDCANCEL},
    }),
    CaseName());

TEST(DriverTest, PressingAMissingButtonLeavesTheBox) {
    Program helper(BoxHelperExe(), "box " + std::to_string(MB_OK) + " 情報 text");
    std::optional<Box> box = helper.NextBox();
    ASSERT_TRUE(box);
    // A caption the box lacks makes Press fail after 500 ms, and the box stays open for the next
    // Press.
    EXPECT_FALSE(Press(*box, "はい(&Y)", 500));
    EXPECT_TRUE(Press(*box, "OK"));
    EXPECT_EQ(helper.WaitForExit(), static_cast<DWORD>(IDOK));
}

TEST(DriverTest, ProgramEndingWithoutBoxGivesNoneAtOnce) {
    Program helper(BoxHelperExe(), "exit 3");
    const ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(helper.NextBox());
    // Half of kWaitLimit separates an early return from a wait that ran out the whole limit.
    EXPECT_LT(GetTickCount64() - start, kWaitLimit / 2) << "waited for a box from a program that had ended";
    EXPECT_EQ(helper.WaitForExit(), 3u);
}

TEST(DriverTest, FindsWindowByCaptionAndKillsAProgramThatHangs) {
    Program helper(BoxHelperExe(), "window Tovakiの設定");
    HWND window = helper.FindWindowByCaption("Tovakiの設定");
    ASSERT_NE(window, nullptr);
    // A plain window is not a dialog box, so NextBox finds nothing within 500 ms.
    EXPECT_FALSE(helper.NextBox(500)) << "a plain window is no box";
    // The helper is still running after 500 ms, which is why it must be killed.
    EXPECT_FALSE(helper.WaitForExit(500));
    helper.Kill();
    // Kill already waited for the process, so a zero timeout is enough here.
    EXPECT_TRUE(helper.WaitForExit(0));
}

TEST(RecorderTest, LogsCommandLineAndArguments) {
    TempFolder folder;
    RecorderLog log(folder.Path("recorder.log"));
    const std::string jpeg = "C:\\My Pictures\\写真一覧表 1.jpg";
    // The path has a space, so it is quoted to stay a single argument.
    Program recorder(RecorderExe(), "\"" + jpeg + "\" second");
    EXPECT_EQ(recorder.WaitForExit(), 0u);

    std::vector<RecorderCall> calls = log.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].commandLine, recorder.CommandLine());
    // The recorder reports the path without its quotes, as the second of three arguments.
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{RecorderExe(), jpeg, "second"}));
}

TEST(RecorderTest, JpgAssociationRunsItWithTheFileAndIsRemovedAfterwards) {
    TempFolder folder("写真 一覧表");
    RecorderLog log(folder.Path("recorder.log"));
    const std::string jpeg = folder.Path("picture 1.jpg");
    WriteFileBytes(jpeg, {0xFF, 0xD8, 0xFF, 0xD9});
    {
        // The association lasts only for this block; the final check runs after it is gone.
        JpgAssociation association(RecorderExe());
        EXPECT_GT(OpenWithAssociation(jpeg), 32);
        // Waits until the recorder has logged its start, since ShellExecuteA returns before that
        // happens.
        std::vector<RecorderCall> calls = log.WaitForCalls(1);
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_EQ(calls[0].args.size(), 2u);
        EXPECT_EQ(calls[0].args[1], jpeg);
    }
    // With the association gone, the shell finds no program for the file.
    EXPECT_EQ(OpenWithAssociation(jpeg), SE_ERR_NOASSOC);
}

TEST(IniFixtureTest, EachTestStartsFromNoFile) {
    {
        SettingsFile settings;
        settings.Write(kPercent, "75");
        settings.Write(kSaveTo, "C:\\写真一覧表\\");
        // Each key is written under its own section, in the order written, with lines ending in
        // carriage return and line feed.
        EXPECT_EQ(ReadFileText(SettingsFile::Path()),
                  "[compression]\r\npercent=75\r\n[filesave]\r\nto=C:\\写真一覧表\\\r\n");
    }
    // Leaving the scope removed the settings file.
    EXPECT_FALSE(FileExists(SettingsFile::Path()));
    SettingsFile settings;
    settings.Write(kDeleteOriginal, "1");
    // Nothing of the first file may come back from a copy the system kept.
    EXPECT_EQ(ReadFileText(SettingsFile::Path()), "[filedelete]\r\nis=1\r\n");
}

TEST(BitmapBuilderTest, MakesBitmapsTheSystemReads) {
    TempFolder folder;
    // Rows of 24-bit pixels are padded to a multiple of 4 bytes: width 1 needs 3 bytes padded to
    // 4, width 3 needs 9 padded to 12, and width 4 needs 12 with no padding.
    for (int width : {1, 3, 4}) {
        const std::string path = folder.Path("w" + std::to_string(width) + ".bmp");
        WriteFileBytes(path, GradientBmp(width, 2));
        HANDLE image =
            LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
        ASSERT_NE(image, nullptr) << path;
        GdiObject bitmap(image);
        DIBSECTION dib{};
        // GetObjectA returns the full DIBSECTION size only for a DIB section handle.
        ASSERT_EQ(GetObjectA(image, sizeof dib, &dib), static_cast<int>(sizeof dib));
        EXPECT_EQ(dib.dsBm.bmWidth, width);
        EXPECT_EQ(dib.dsBm.bmHeight, 2);
        EXPECT_EQ(dib.dsBm.bmBitsPixel, 24);
    }
}

}  // namespace
}  // namespace tovaki::test
