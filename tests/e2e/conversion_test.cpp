// Conversion runs end to end: Tovaki.exe started on a bitmap as the shell
// starts it, its boxes read and answered, the JPEG and the opened program
// checked.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "driver.h"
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

// Captions in creation order, as Box::ButtonCaptions returns them.
const std::vector<std::string> kOk = {"OK"};
const std::vector<std::string> kYesNo = {"はい(&Y)", "いいえ(&N)"};

// ExpectBox compares all four fields against what was read.
struct ExpectedBox {
    std::string caption;
    std::string text;
    std::vector<std::string> buttons;
    std::string defaultButton;
};

// The report names the JPEG and then the folder it went to.
ExpectedBox Report(const std::string& folder, const std::string& jpegName) {
    return {"情報", jpegName + "を" + folder + "に保存しました。", kOk, "OK"};
}

// The question quotes the argument as given, a short path included, not a resolved long name.
ExpectedBox DeleteQuestion(const std::string& argument) {
    return {"確認", argument + "を削除します。よろしいですか？", kYesNo, "はい(&Y)"};
}

ExpectedBox DeleteRefused(const std::string& argument) {
    return {"ｴﾗｰ",
            argument + "は削除できません。ファイルが存在しないか、Windowsが使用している可能性があります。",
            kOk, "OK"};
}

const ExpectedBox kWrongExtension = {"ｴﾗｰ", "拡張子 .bmp 以外のファイルは開けません。", kOk, "OK"};

// Checks the JPEG start marker FF D8 at the front and end marker FF D9 at the back; a file of four
// bytes or fewer is refused.
bool IsJpeg(const std::string& path) {
    if (!FileExists(path)) return false;
    std::string bytes = ReadFileText(path);
    return bytes.size() > 4 && bytes.compare(0, 2, "\xFF\xD8") == 0 &&
           bytes.compare(bytes.size() - 2, 2, "\xFF\xD9") == 0;
}

// Files made outside the test's own folder, removed however the test ends.
struct RemovedAtEnd {
    std::vector<std::string> paths;
    // Deleting a path that was never made only fails, so both bitmap and JPEG can be listed up
    // front.
    ~RemovedAtEnd() {
        for (const std::string& path : paths) DeleteFileA(path.c_str());
    }
};

class ConversionTest : public testing::Test {
protected:
    // Tovaki.exe started on the argument, quoted as the shell verb passes it.
    std::unique_ptr<Program> Convert(const std::string& argument) {
        // The quotes match the verb's command, so a path with spaces arrives as one argument.
        return std::make_unique<Program>(TovakiExe(), "\"" + argument + "\"");
    }

    std::string MakeBitmap(const std::string& path) {
        WriteFileBytes(path, GradientBmp(5, 3));
        return path;
    }

    static void ExpectBox(const Box& box, const ExpectedBox& expected) {
        EXPECT_EQ(box.caption, expected.caption);
        EXPECT_EQ(box.text, expected.text);
        EXPECT_EQ(box.ButtonCaptions(), expected.buttons);
        EXPECT_EQ(box.DefaultButton(), expected.defaultButton);
    }

    // The next box is the one expected; it is answered with the button.
    static void ExpectBoxAndPress(Program& program, const ExpectedBox& expected, const std::string& button) {
        std::optional<Box> box = program.NextBox();
        ASSERT_TRUE(box) << "no box: " << expected.text;
        ExpectBox(*box, expected);
        // Press returns once the box is gone, so the next NextBox reads a new box.
        ASSERT_TRUE(Press(*box, button));
    }

    static void ExpectExit(Program& program, DWORD code) {
        // 500 ms without another box counts as none; only then is the exit code awaited.
        EXPECT_FALSE(program.NextBox(500)) << "a box more than expected";
        EXPECT_EQ(program.WaitForExit(), code);
    }

    // What the .jpg association was asked to open; nothing when none came
    // within a short while.
    std::vector<std::string> OpenedFiles(std::size_t expected) {
        std::vector<std::string> files;
        // With nothing expected the wait is only 1000 ms, just long enough to see no call came; a
        // call that is not exactly program plus one file becomes a text that fails the comparison
        // and shows its command line.
        for (const RecorderCall& call : log_.WaitForCalls(expected, expected == 0 ? 1000 : kWaitLimit)) {
            files.push_back(call.args.size() == 2 ? call.args[1]
                                                  : "unexpected command line " + call.commandLine);
        }
        return files;
    }

    TempFolder folder_{"写真"};
    SettingsFile settings_;
    RecorderLog log_{folder_.Path("recorder.log")};
    JpgAssociation association_{RecorderExe()};
};

// The bitmap is passed by its short path; the JPEG, the report and the opened file still carry the
// long folder and file names.
TEST_F(ConversionTest, ShortPathGivesLongNamedJpegNextToItReportedAndOpened) {
    const std::string folder = folder_.MakeFolder("写真一覧表");
    const std::string bitmap = MakeBitmap(folder + "\\My Picture.bmp");
    const std::string jpeg = folder + "\\My Picture.jpg";

    auto tovaki = Convert(ShortPath(bitmap));
    ASSERT_NO_FATAL_FAILURE(ExpectBoxAndPress(*tovaki, Report(folder, "My Picture.jpg"), "OK"));
    ExpectExit(*tovaki, 0);
    EXPECT_TRUE(IsJpeg(jpeg));
    // Without the delete setting the bitmap stays.
    EXPECT_TRUE(FileExists(bitmap));
    EXPECT_EQ(OpenedFiles(1), std::vector<std::string>{jpeg});
}

TEST_F(ConversionTest, OutputNameTakesJpgWhateverTheExtensionsCase) {
    const std::string folder = folder_.MakeFolder("a.bmp");
    std::vector<std::string> opened;
    // Any case of ".bmp" gives a lower-case ".jpg"; the folder named "a.bmp" checks that only the
    // file's own extension is replaced.
    for (auto [name, jpegName] : {std::pair{"x.BMP", "x.jpg"}, std::pair{"y.Bmp", "y.jpg"}}) {
        const std::string bitmap = MakeBitmap(folder + "\\" + name);
        const std::string jpeg = folder + "\\" + jpegName;
        auto tovaki = Convert(bitmap);
        ASSERT_NO_FATAL_FAILURE(ExpectBoxAndPress(*tovaki, Report(folder, jpegName), "OK"));
        ExpectExit(*tovaki, 0);
        EXPECT_TRUE(IsJpeg(jpeg)) << jpeg;
        opened.push_back(jpeg);
    }
    // The two recorders run on their own and may log in either order.
    std::vector<std::string> files = OpenedFiles(2);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, opened);
}

TEST_F(ConversionTest, SaveToFolderTakesTheJpeg) {
    const std::string out = folder_.MakeFolder("out put");
    // Stored with a trailing backslash, yet the report names the folder without it.
    settings_.Write(kSaveTo, out + "\\");
    const std::string bitmap = MakeBitmap(folder_.Path("picture.bmp"));

    auto tovaki = Convert(bitmap);
    ASSERT_NO_FATAL_FAILURE(ExpectBoxAndPress(*tovaki, Report(out, "picture.jpg"), "OK"));
    ExpectExit(*tovaki, 0);
    EXPECT_TRUE(IsJpeg(out + "\\picture.jpg"));
    EXPECT_FALSE(FileExists(folder_.Path("picture.jpg")));
    EXPECT_EQ(OpenedFiles(1), std::vector<std::string>{out + "\\picture.jpg"});
}

TEST_F(ConversionTest, ExistingJpegIsReplacedWithoutQuestion) {
    const std::string bitmap = MakeBitmap(folder_.Path("x.bmp"));
    // Three bytes that are no JPEG: IsJpeg afterwards proves they were overwritten, and no box
    // asks first.
    WriteFileBytes(folder_.Path("x.jpg"), {'o', 'l', 'd'});
    auto tovaki = Convert(bitmap);
    ASSERT_NO_FATAL_FAILURE(ExpectBoxAndPress(*tovaki, Report(folder_.Path(), "x.jpg"), "OK"));
    ExpectExit(*tovaki, 0);
    EXPECT_TRUE(IsJpeg(folder_.Path("x.jpg")));
    EXPECT_EQ(OpenedFiles(1), std::vector<std::string>{folder_.Path("x.jpg")});
}

TEST_F(ConversionTest, BitmapAtDriveRootIsReportedWithTheRootsBackslash) {
    // The process id keeps parallel runs apart at the shared drive root.
    const std::string name = "tovaki e2e " + std::to_string(GetCurrentProcessId());
    const std::string bitmap = "C:\\" + name + ".bmp";
    const std::string jpeg = "C:\\" + name + ".jpg";
    // Set up before the file is made, so both files go even when the test ends early.
    RemovedAtEnd atRoot{{bitmap, jpeg}};
    MakeBitmap(bitmap);
    auto tovaki = Convert(bitmap);
    // At a root the folder keeps its backslash, "C:\\" rather than "C:".
    ExpectBoxAndPress(*tovaki, {"情報", name + ".jpgをC:\\に保存しました。", kOk, "OK"}, "OK");
    ExpectExit(*tovaki, 0);
    EXPECT_TRUE(IsJpeg(jpeg));
    EXPECT_EQ(OpenedFiles(1), std::vector<std::string>{jpeg});
}

TEST_F(ConversionTest, OtherExtensionIsRefusedAndNothingElseHappens) {
    // Real bitmap bytes under a .txt name, so only the extension decides the refusal.
    const std::string text = MakeBitmap(folder_.Path("x.txt"));
    auto tovaki = Convert(text);
    ASSERT_NO_FATAL_FAILURE(ExpectBoxAndPress(*tovaki, kWrongExtension, "OK"));
    ExpectExit(*tovaki, 0);
    EXPECT_FALSE(FileExists(folder_.Path("x.jpg")));
    EXPECT_TRUE(OpenedFiles(0).empty());
}

TEST_F(ConversionTest, OpenWithProgramGetsTheJpegAsOneArgument) {
    // The recorder as the open-with program: argument zero is its own path and the JPEG, spaces
    // and all, must be the single argument after it.
    settings_.Write(kOpenWith, RecorderExe());
    const std::string bitmap = MakeBitmap(folder_.Path("with spaces in name.bmp"));
    const std::string jpeg = folder_.Path("with spaces in name.jpg");
    auto tovaki = Convert(bitmap);
    ASSERT_NO_FATAL_FAILURE(
        ExpectBoxAndPress(*tovaki, Report(folder_.Path(), "with spaces in name.jpg"), "OK"));
    ExpectExit(*tovaki, 0);
    std::vector<RecorderCall> calls = log_.WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{RecorderExe(), jpeg}));
}

// The four ways the question can be answered; only Yes is expected to delete.
enum class DeleteAnswer { Yes, No, Escape, Close };

struct DeleteCase {
    const char* name;
    DeleteAnswer answer;
    bool deleted;
};

void PrintTo(const DeleteCase& c, std::ostream* out) { *out << c.name; }

class DeleteOriginalTest : public ConversionTest, public testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteOriginalTest, OnlyYesDeletesTheBitmapAndTheReportFollows) {
    settings_.Write(kDeleteOriginal, "1");
    const std::string bitmap = MakeBitmap(folder_.Path("delete me.bmp"));
    const std::string jpeg = folder_.Path("delete me.jpg");
    const std::string argument = ShortPath(bitmap);  // the question shows it as given

    auto tovaki = Convert(argument);
    std::optional<Box> question = tovaki->NextBox();
    ASSERT_TRUE(question);
    ExpectBox(*question, DeleteQuestion(argument));
    // Escape and closing the box must both act as No.
    switch (GetParam().answer) {
    case DeleteAnswer::Yes: ASSERT_TRUE(Press(*question, "はい(&Y)")); break;
    case DeleteAnswer::No: ASSERT_TRUE(Press(*question, "いいえ(&N)")); break;
    case DeleteAnswer::Escape: ASSERT_TRUE(PressEscape(*question)); break;
    case DeleteAnswer::Close: ASSERT_TRUE(CloseBox(*question)); break;
    }
    // The report follows whatever the answer was.
    ASSERT_NO_FATAL_FAILURE(ExpectBoxAndPress(*tovaki, Report(folder_.Path(), "delete me.jpg"), "OK"));
    ExpectExit(*tovaki, 0);
    EXPECT_EQ(FileExists(bitmap), !GetParam().deleted);
    EXPECT_EQ(OpenedFiles(1), std::vector<std::string>{jpeg});
}

INSTANTIATE_TEST_SUITE_P(Answers, DeleteOriginalTest,
                         testing::ValuesIn(std::vector<DeleteCase>{
                             {"Yes", DeleteAnswer::Yes, true},
                             {"No", DeleteAnswer::No, false},
                             {"Escape", DeleteAnswer::Escape, false},
                             {"Close", DeleteAnswer::Close, false},
                         }),
                         CaseName());

TEST_F(ConversionTest, RefusedDeletionIsReportedAndTheRunGoesOn) {
    settings_.Write(kDeleteOriginal, "1");
    const std::string bitmap = MakeBitmap(folder_.Path("write protected.bmp"));
    // Read-only makes the deletion fail after Yes, which brings the refusal box before the report.
    ASSERT_TRUE(SetFileAttributesA(bitmap.c_str(), FILE_ATTRIBUTE_READONLY));

    auto tovaki = Convert(bitmap);
    ASSERT_NO_FATAL_FAILURE(ExpectBoxAndPress(*tovaki, DeleteQuestion(bitmap), "はい(&Y)"));
    ASSERT_NO_FATAL_FAILURE(ExpectBoxAndPress(*tovaki, DeleteRefused(bitmap), "OK"));
    ASSERT_NO_FATAL_FAILURE(ExpectBoxAndPress(*tovaki, Report(folder_.Path(), "write protected.jpg"), "OK"));
    ExpectExit(*tovaki, 0);
    EXPECT_TRUE(FileExists(bitmap));
    EXPECT_EQ(OpenedFiles(1), std::vector<std::string>{folder_.Path("write protected.jpg")});
}

// The save folder does not exist, so the JPEG cannot be created: the run shows only the error
// report, before any delete question, ends with code 1, keeps the bitmap and opens nothing.
TEST_F(ConversionTest, JpegThatCannotBeCreatedEndsInTheErrorReportWithNothingMore) {
    settings_.Write(kDeleteOriginal, "1");
    const std::string missing = folder_.Path("no such folder") + "\\";
    settings_.Write(kSaveTo, missing);
    const std::string bitmap = MakeBitmap(folder_.Path("picture.bmp"));

    auto tovaki = Convert(bitmap);
    std::optional<Box> report = tovaki->NextBox();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->caption, "ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ");
    // A search rather than equality, as the report may hold more text around this sentence.
    EXPECT_NE(report->text.find("ﾌｧｲﾙ " + missing + "picture.jpg を作成できません."), std::string::npos)
        << report->text;
    EXPECT_EQ(report->ButtonCaptions(), kOk);
    ASSERT_TRUE(Press(*report, "OK"));
    ExpectExit(*tovaki, 1);
    EXPECT_TRUE(FileExists(bitmap));
    EXPECT_TRUE(OpenedFiles(0).empty());
}

}  // namespace
}  // namespace tovaki::test
