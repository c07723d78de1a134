// Many bitmaps, one job: Tovaki.exe started once per selected bitmap, one
// process right after the other as the shell starts them. One of them, the
// owner, converts every file and shows the one delete question and the one
// report; the others hand their file over and end with no window.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "driver.h"
#include "recorder_log.h"
#include "support/bmp_builder.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/settings_file.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"
#include "test_programs.h"

namespace tovaki::test {
namespace {

const std::vector<std::string> kOk = {"OK"};
const std::vector<std::string> kYesNo = {"はい(&Y)", "いいえ(&N)"};
const std::string kYes = "はい(&Y)";
const std::string kInvalidBitmap = "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です.";

struct ExpectedBox {
    std::string caption;
    std::string text;
    std::vector<std::string> buttons;
};

ExpectedBox DeleteQuestion(std::size_t count) {
    return {"確認", std::to_string(count) + "個のBMPファイルを削除します。よろしいですか？", kYesNo};
}

ExpectedBox DeleteQuestion(const std::string& argument) {
    return {"確認", argument + "を削除します。よろしいですか？", kYesNo};
}

ExpectedBox Report(std::size_t count, const std::string& folder) {
    return {"情報", std::to_string(count) + "個のJPEGファイルを" + folder + "に保存しました。", kOk};
}

ExpectedBox Report(const std::string& folder, const std::string& jpegName) {
    return {"情報", jpegName + "を" + folder + "に保存しました。", kOk};
}

bool IsJpeg(const std::string& path) {
    if (!FileExists(path)) return false;
    const std::string bytes = ReadFileText(path);
    return bytes.size() > 4 && bytes.compare(0, 2, "\xFF\xD8") == 0 &&
           bytes.compare(bytes.size() - 2, 2, "\xFF\xD9") == 0;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

class JobTest : public testing::Test {
protected:
    JobTest() { settings_.Write(kOpenWith, RecorderExe()); }

    // count bitmaps named p01.bmp, p02.bmp, ... in the test's folder.
    std::vector<std::string> MakeBitmaps(std::size_t count, const std::string& prefix = "p") {
        std::vector<std::string> bitmaps;
        for (std::size_t i = 1; i <= count; ++i) {
            const std::string path = folder_.Path(prefix + (i < 10 ? "0" : "") + std::to_string(i) + ".bmp");
            WriteFileBytes(path, GradientBmp(5, 3));
            bitmaps.push_back(path);
        }
        return bitmaps;
    }

    static std::string JpegOf(const std::string& bitmap) {
        return bitmap.substr(0, bitmap.size() - 4) + ".jpg";
    }

    // One process per bitmap, as the verb passes each: quoted.
    static Programs StartOnePerFile(const std::vector<std::string>& bitmaps) {
        std::vector<std::string> arguments;
        for (const std::string& bitmap : bitmaps) arguments.push_back(Quoted(bitmap));
        return StartEach(TovakiExe(), arguments);
    }

    // The next box of any of the programs is the one expected; it is
    // answered with the button. Returns whose box it was.
    static std::size_t ExpectBoxAndPress(const Programs& programs, const ExpectedBox& expected,
                                         const std::string& button) {
        std::optional<BoxOfProgram> next = NextBoxOfAny(programs);
        if (!next) {
            ADD_FAILURE() << "no box: " << expected.text;
            return programs.size();
        }
        EXPECT_EQ(next->box.caption, expected.caption);
        EXPECT_EQ(next->box.text, expected.text);
        EXPECT_EQ(next->box.ButtonCaptions(), expected.buttons);
        EXPECT_TRUE(Press(next->box, button));
        return next->program;
    }

    // Every process but the owner has ended with 0, while the owner's box
    // is still open: none of them waits for the job.
    static void ExpectOthersEnded(const Programs& programs, std::size_t owner) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            if (i == owner) continue;
            EXPECT_EQ(programs[i]->WaitForExit(), 0u)
                << "process " << i << ": " << programs[i]->CommandLine();
        }
    }

    // No further box from any of them, and each has ended with its code.
    static void ExpectEnd(const Programs& programs, std::size_t owner, DWORD ownerCode) {
        EXPECT_FALSE(NextBoxOfAny(programs, 500)) << "a box more than expected";
        for (std::size_t i = 0; i < programs.size(); ++i)
            EXPECT_EQ(programs[i]->WaitForExit(), i == owner ? ownerCode : 0u) << programs[i]->CommandLine();
    }

    // The files the viewer was started on, once all are in; a start more
    // than expected shows within a short while.
    std::vector<std::string> Opened(std::size_t expected) {
        log_.WaitForCalls(expected);
        std::vector<std::string> files;
        for (const RecorderCall& call : log_.WaitForCalls(expected + 1, 1000))
            files.push_back(call.args.size() == 2 ? call.args[1]
                                                  : "unexpected command line " + call.commandLine);
        return files;
    }

    TempFolder folder_{"一括"};
    SettingsFile settings_;
    RecorderLog log_{folder_.Path("recorder.log")};
};

struct SelectionCase {
    const char* name;
    std::size_t count;
    bool deleteOriginal;
};

void PrintTo(const SelectionCase& c, std::ostream* out) { *out << c.name; }

class SelectionTest : public JobTest, public testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionTest, OneQuestionOneReportOneViewerAndEveryJpeg) {
    const SelectionCase& c = GetParam();
    if (c.deleteOriginal) settings_.Write(kDeleteOriginal, "1");
    const std::vector<std::string> bitmaps = MakeBitmaps(c.count);

    const Programs tovaki = StartOnePerFile(bitmaps);
    std::size_t owner = tovaki.size();
    if (c.deleteOriginal) {
        owner = ExpectBoxAndPress(tovaki, c.count == 1 ? DeleteQuestion(bitmaps[0]) : DeleteQuestion(c.count),
                                  kYes);
        ASSERT_LT(owner, tovaki.size());
    }
    std::optional<BoxOfProgram> report = NextBoxOfAny(tovaki);
    ASSERT_TRUE(report);
    if (c.deleteOriginal) {
        EXPECT_EQ(report->program, owner) << "the question and the report of one process";
    }
    owner = report->program;
    const ExpectedBox expected =
        c.count == 1 ? Report(folder_.Path(), "p01.jpg") : Report(c.count, folder_.Path());
    EXPECT_EQ(report->box.caption, expected.caption);
    EXPECT_EQ(report->box.text, expected.text);
    EXPECT_EQ(report->box.ButtonCaptions(), kOk);
    ExpectOthersEnded(tovaki, owner);
    ASSERT_TRUE(Press(report->box, "OK"));
    ExpectEnd(tovaki, owner, 0);

    for (const std::string& bitmap : bitmaps) {
        EXPECT_TRUE(IsJpeg(JpegOf(bitmap))) << bitmap;
        EXPECT_EQ(FileExists(bitmap), !c.deleteOriginal) << bitmap;
    }
    // The first JPEG is the owner's own: its file came first.
    EXPECT_EQ(Opened(1), std::vector<std::string>{JpegOf(bitmaps[owner])});
}

INSTANTIATE_TEST_SUITE_P(Selections, SelectionTest,
                         testing::ValuesIn(std::vector<SelectionCase>{
                             {"OneFileAsEver", 1, true},
                             {"TwoFiles", 2, false},
                             {"TwoFilesDeleted", 2, true},
                             {"FiveFilesDeleted", 5, true},
                             {"FifteenFiles", 15, false},
                             {"FifteenFilesDeleted", 15, true},
                         }),
                         CaseName());

// A file that is no bitmap stops none of the others; it is named in the
// report with its reason, never offered for deletion, and the owner ends
// with 1.
TEST_F(JobTest, BrokenFileAmongFiveIsReportedAndKept) {
    settings_.Write(kDeleteOriginal, "1");
    std::vector<std::string> bitmaps = MakeBitmaps(5);
    const std::string broken = bitmaps[2];
    // Text long enough for every header a bitmap has: no bitmap, not a short one.
    const std::string text(200, 'x');
    WriteFileBytes(broken, std::vector<std::uint8_t>(text.begin(), text.end()));

    const Programs tovaki = StartOnePerFile(bitmaps);
    const std::size_t owner = ExpectBoxAndPress(tovaki, DeleteQuestion(4), kYes);
    ASSERT_LT(owner, tovaki.size());
    std::optional<BoxOfProgram> report = NextBoxOfAny(tovaki);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->program, owner);
    EXPECT_EQ(report->box.caption, "ｴﾗｰ");
    EXPECT_EQ(report->box.text, "4個のJPEGファイルを" + folder_.Path() +
                                    "に保存しました。\n\n次のファイルは変換できませんでした。\n" + broken +
                                    "\n    " + kInvalidBitmap);
    EXPECT_EQ(report->box.ButtonCaptions(), kOk);
    ASSERT_TRUE(Press(report->box, "OK"));
    ExpectEnd(tovaki, owner, 1);

    EXPECT_TRUE(FileExists(broken));
    EXPECT_FALSE(FileExists(JpegOf(broken)));
    for (const std::string& bitmap : bitmaps) {
        if (bitmap == broken) continue;
        EXPECT_TRUE(IsJpeg(JpegOf(bitmap))) << bitmap;
        EXPECT_FALSE(FileExists(bitmap)) << bitmap;
    }
    // The owner's file came first; when that is the broken one, the first
    // of the others to arrive is opened, whichever that was.
    const std::vector<std::string> opened = Opened(1);
    ASSERT_EQ(opened.size(), 1u);
    if (bitmaps[owner] != broken) {
        EXPECT_EQ(opened[0], JpegOf(bitmaps[owner]));
    } else {
        EXPECT_NE(opened[0], JpegOf(broken));
        EXPECT_TRUE(IsJpeg(opened[0])) << opened[0];
    }
}

// A selection started while the job of an earlier one shows its report is a
// job of its own: the earlier job took no file once its report was up, so
// the new one has an owner, a report and a viewer of its own.
TEST_F(JobTest, SecondSelectionDuringTheFirstReportIsAJobOfItsOwn) {
    const std::vector<std::string> first = MakeBitmaps(3, "a");
    const std::vector<std::string> second = MakeBitmaps(3, "b");

    const Programs firstJob = StartOnePerFile(first);
    std::optional<BoxOfProgram> firstReport = NextBoxOfAny(firstJob);
    ASSERT_TRUE(firstReport);
    EXPECT_EQ(firstReport->box.text, Report(3, folder_.Path()).text);

    const Programs secondJob = StartOnePerFile(second);
    std::optional<BoxOfProgram> secondReport = NextBoxOfAny(secondJob);
    ASSERT_TRUE(secondReport);
    EXPECT_EQ(secondReport->box.text, Report(3, folder_.Path()).text);
    ExpectOthersEnded(firstJob, firstReport->program);
    ExpectOthersEnded(secondJob, secondReport->program);

    ASSERT_TRUE(Press(secondReport->box, "OK"));
    ASSERT_TRUE(Press(firstReport->box, "OK"));
    ExpectEnd(firstJob, firstReport->program, 0);
    ExpectEnd(secondJob, secondReport->program, 0);
    for (const std::vector<std::string>* selection : {&first, &second})
        for (const std::string& bitmap : *selection) EXPECT_TRUE(IsJpeg(JpegOf(bitmap))) << bitmap;

    // The viewers run on their own and may log in either order.
    std::vector<std::string> opened = Opened(2);
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (std::vector<std::string>{JpegOf(first[firstReport->program]),
                                                JpegOf(second[secondReport->program])}));
}

// A job longer than a second shows its progress, file n of N; キャンセル
// lets the files in work finish and converts no other, and the report says
// what was done and what was left.
TEST_F(JobTest, LongJobShowsProgressAndCancelLeavesTheRest) {
    // Headers that promise 20000 x 20000 pixels of 1 bit and hold none: a
    // bitmap cut short converts with its missing rows black, taking about a
    // second.
    const std::vector<std::string> bitmaps = MakeBitmaps(8);
    BmpShape huge;
    huge.width = huge.height = 20000;
    huge.bitCount = 1;
    huge.palette = {{0, 0, 0}, {255, 255, 255}};
    for (const std::string& bitmap : bitmaps) WriteFileBytes(bitmap, BuildBmpRaw(huge, {}));

    const Programs tovaki = StartOnePerFile(bitmaps);
    HWND progress = nullptr;
    std::size_t owner = 0;
    for (; owner < tovaki.size() && !progress; ++owner)
        progress = tovaki[owner]->FindWindowByCaption("Tovaki");
    ASSERT_TRUE(progress) << "no progress window";
    --owner;
    // The text comes right after the window.
    std::string shown;
    for (int i = 0; i < 40 && shown.empty(); ++i) {
        char text[200] = {};
        GetWindowTextA(FindWindowExA(progress, nullptr, "Static", nullptr), text, sizeof text);
        shown = text;
        if (shown.empty()) Sleep(50);
    }
    EXPECT_EQ(shown.rfind("ファイル ", 0), 0u) << shown;
    EXPECT_NE(shown.find(" / 8 を変換しています…"), std::string::npos) << shown;
    const HWND cancel = FindWindowExA(progress, nullptr, "Button", nullptr);
    char caption[50] = {};
    GetWindowTextA(cancel, caption, sizeof caption);
    EXPECT_STREQ(caption, "キャンセル");
    PostMessageA(cancel, BM_CLICK, 0, 0);

    std::optional<BoxOfProgram> report = NextBoxOfAny(tovaki);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->program, owner);
    ASSERT_TRUE(Press(report->box, "OK"));
    ExpectEnd(tovaki, owner, 0);

    // What was converted, the owner's own file first, and what was left.
    std::size_t converted = 0;
    for (const std::string& bitmap : bitmaps) {
        EXPECT_TRUE(FileExists(bitmap)) << bitmap;
        converted += IsJpeg(JpegOf(bitmap));
    }
    EXPECT_TRUE(IsJpeg(JpegOf(bitmaps[owner])));
    EXPECT_GE(converted, 2u);
    ASSERT_LT(converted, bitmaps.size()) << "キャンセル stopped nothing";
    EXPECT_EQ(report->box.caption, "情報");
    EXPECT_EQ(report->box.text, std::to_string(converted) + "個のJPEGファイルを" + folder_.Path() +
                                    "に保存しました。\n\nキャンセルしたため、残りの" +
                                    std::to_string(bitmaps.size() - converted) +
                                    "個のファイルは変換していません。");
    EXPECT_EQ(Opened(1), std::vector<std::string>{JpegOf(bitmaps[owner])});
}

}  // namespace
}  // namespace tovaki::test
