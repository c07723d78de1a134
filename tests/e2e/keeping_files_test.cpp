// Nothing a user has is lost, end to end: an older JPEG survives every
// failed conversion, no temporary file is left behind, no bitmap is offered
// for deletion after a failure, and what is deleted or replaced goes to the
// Recycle Bin, from which the user can take it back.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "driver.h"
#include "jpg_association.h"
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
const std::string kErrorReport = "ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ";

// A JPEG of a user's that must survive: any bytes, compared whole.
const std::vector<std::uint8_t> kOldJpeg = {0xFF, 0xD8, 'o', 'l', 'd', ' ',  'p', 'i',
                                            'c',  't',  'u', 'r', 'e', 0xFF, 0xD9};

// Names no other run has used, so that a file found in the Recycle Bin or on
// the small disk is this test's own.
std::string UniqueStem(const std::string& hint) {
    return hint + " " + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64());
}

// The names in a folder that match a pattern such as "~tvk*.tmp".
std::vector<std::string> Names(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((folder + "\\" + pattern).c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = entry.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    return names;
}

// Noise no encoder can squeeze: its JPEG at quality 100 is larger than the
// bitmap's pixels.
std::vector<std::uint8_t> NoiseBmp(int width, int height) {
    std::uint32_t state = 12345;
    return Bmp24(width, height, [&state](int, int) {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    });
}

// The bitmap's header and colour table, and not one pixel.
std::vector<std::uint8_t> HeaderOnly(int width, int height, std::uint16_t bitCount) {
    BmpShape shape{.width = width, .height = height, .bitCount = bitCount};
    if (bitCount <= 8) shape.palette = {{0, 0, 0}, {255, 255, 255}};
    return BuildBmpHeaders(shape);
}

// The process's peak working set in bytes; 0 when the system does not say.
std::size_t PeakWorkingSet(DWORD processId) {
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (!process) return 0;
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    const bool ok = GetProcessMemoryInfo(process, &counters, sizeof counters);
    CloseHandle(process);
    return ok ? counters.PeakWorkingSetSize : 0;
}

class KeepingFilesTest : public testing::Test {
protected:
    std::unique_ptr<Program> Convert(const std::string& bitmap) {
        return std::make_unique<Program>(TovakiExe(), "\"" + bitmap + "\"");
    }

    // The start-up error report holding the message; answered with OK.
    // Returns the report as it stood.
    static std::optional<Box> ExpectErrorReport(Program& program, const std::string& message) {
        std::optional<Box> report = program.NextBox();
        EXPECT_TRUE(report) << "no error report: " << message;
        if (!report) return report;
        EXPECT_EQ(report->caption, kErrorReport);
        EXPECT_NE(report->text.find(message), std::string::npos) << report->text;
        EXPECT_EQ(report->ButtonCaptions(), kOk);
        return report;
    }

    static void ExpectExit(Program& program, DWORD code) {
        EXPECT_FALSE(program.NextBox(500)) << "a box more than expected";
        EXPECT_EQ(program.WaitForExit(), code);
    }

    bool NothingOpened() { return log_.WaitForCalls(1, 1000).empty(); }

    TempFolder folder_{"keeping"};
    SettingsFile settings_;
    RecorderLog log_{folder_.Path("recorder.log")};
    JpgAssociation association_{RecorderExe()};
};

// --- failures ---------------------------------------------------------------

// What lies at x.jpg before a conversion that fails.
enum class OldJpeg {
    File,          // a good JPEG of the user's
    ReadOnlyFile,  // the same, write-protected
    Folder,        // a folder of that name
};

struct FailureCase {
    const char* name;
    std::function<std::vector<std::uint8_t>()> bitmap;
    OldJpeg oldJpeg;
    std::string message;  // what the error report says
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

const FailureCase kFailureCases[] = {
    // An empty file once "converted" into an empty x.jpg in place of the
    // good one.
    {"EmptyBitmap", [] { return std::vector<std::uint8_t>{}; }, OldJpeg::File, "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です."},
    // A 62-byte file that claims a picture no JPEG can hold: refused from
    // its header, before any pixel memory exists.
    {"WiderThanAJpeg", [] { return HeaderOnly(65501, 1, 1); }, OldJpeg::File, "JPEG ｴﾗｰ #40."},
    {"TallerThanAJpegAtOneBit", [] { return HeaderOnly(1, 536870911, 1); }, OldJpeg::File, "JPEG ｴﾗｰ #40."},
    // The complete new JPEG may not take the name: the old one stays and the
    // temporary file goes.
    {"OldJpegWriteProtected", [] { return GradientBmp(8, 8); }, OldJpeg::ReadOnlyFile, "を作成できません."},
    {"FolderNamedLikeTheJpeg", [] { return GradientBmp(8, 8); }, OldJpeg::Folder, "を作成できません."},
};

class FailureTest : public KeepingFilesTest, public testing::WithParamInterface<FailureCase> {};

// Deletion is on: a failure must not lead to the question, and the bitmap
// stays. The report box is open while the process's memory is read, so the
// reading covers the whole failed conversion.
TEST_P(FailureTest, OldJpegUntouchedNoTemporaryFileBitmapKeptAndLittleMemoryUsed) {
    const FailureCase& c = GetParam();
    settings_.Write(kDeleteOriginal, "1");
    const std::string bitmap = folder_.Path("x.bmp");
    const std::string jpeg = folder_.Path("x.jpg");
    const std::vector<std::uint8_t> bitmapBytes = c.bitmap();
    WriteFileBytes(bitmap, bitmapBytes);
    if (c.oldJpeg == OldJpeg::Folder) {
        ASSERT_TRUE(CreateDirectoryA(jpeg.c_str(), nullptr));
    } else {
        WriteFileBytes(jpeg, kOldJpeg);
        if (c.oldJpeg == OldJpeg::ReadOnlyFile) {
            ASSERT_TRUE(SetFileAttributesA(jpeg.c_str(), FILE_ATTRIBUTE_READONLY));
        }
    }

    auto tovaki = Convert(bitmap);
    std::optional<Box> report = ExpectErrorReport(*tovaki, c.message);
    ASSERT_TRUE(report);
    const std::size_t peak = PeakWorkingSet(tovaki->ProcessId());
    ASSERT_TRUE(Press(*report, "OK"));
    ExpectExit(*tovaki, 1);

    EXPECT_GT(peak, 0u);
    EXPECT_LT(peak, 64u << 20) << "peak working set " << (peak >> 20) << " MiB";
    if (c.oldJpeg == OldJpeg::Folder) {
        EXPECT_EQ(GetFileAttributesA(jpeg.c_str()) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    } else {
        SetFileAttributesA(jpeg.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(ReadFileBytes(jpeg), kOldJpeg);
    }
    EXPECT_EQ(Names(folder_.Path(), "~tvk*"), std::vector<std::string>{});
    ASSERT_TRUE(FileExists(bitmap));
    EXPECT_EQ(ReadFileBytes(bitmap), bitmapBytes);
    EXPECT_TRUE(NothingOpened());
}

INSTANTIATE_TEST_SUITE_P(Faults, FailureTest, testing::ValuesIn(kFailureCases), CaseName());

// The drive T: that the test script maps to a 1 MiB disk; the JPEG of the
// noise does not fit on it. The old JPEG of that name was once truncated
// first and then removed with the partial file.
TEST_F(KeepingFilesTest, DiskFullKeepsTheOldJpegAndLeavesNoTemporaryFile) {
    const std::string disk = "T:\\";
    const DWORD attributes = GetFileAttributesA(disk.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        GTEST_SKIP() << "no small disk mapped as T:";
    settings_.Write(kSaveTo, disk);
    settings_.Write(kPercent, "100");
    settings_.Write(kDeleteOriginal, "1");
    const std::string stem = UniqueStem("full");
    const std::string bitmap = folder_.Path(stem + ".bmp");
    const std::string jpeg = disk + stem + ".jpg";
    WriteFileBytes(bitmap, NoiseBmp(1200, 1000));
    WriteFileBytes(jpeg, kOldJpeg);
    struct Removed {
        std::string path;
        ~Removed() { DeleteFileA(path.c_str()); }
    } removed{jpeg};

    auto tovaki = Convert(bitmap);
    std::optional<Box> report = ExpectErrorReport(*tovaki, "ｽﾄﾘｰﾑへの書き込みｴﾗｰ");
    ASSERT_TRUE(report);
    ASSERT_TRUE(Press(*report, "OK"));
    ExpectExit(*tovaki, 1);

    EXPECT_EQ(ReadFileBytes(jpeg), kOldJpeg);
    EXPECT_EQ(Names("T:", "~tvk*"), std::vector<std::string>{});
    EXPECT_TRUE(FileExists(bitmap));
    EXPECT_TRUE(NothingOpened());
}

// A failed open step is the user's program's business: nothing is reported
// and the conversion ends as a success.
TEST_F(KeepingFilesTest, OpenWithProgramThatDoesNotExistIsNotReported) {
    settings_.Write(kOpenWith, folder_.Path("no such viewer.exe"));
    const std::string bitmap = folder_.Path("x.bmp");
    WriteFileBytes(bitmap, GradientBmp(5, 3));

    auto tovaki = Convert(bitmap);
    std::optional<Box> report = tovaki->NextBox();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->text, "x.jpgを" + folder_.Path() + "に保存しました。");
    ASSERT_TRUE(Press(*report, "OK"));
    ExpectExit(*tovaki, 0);
    EXPECT_TRUE(FileExists(folder_.Path("x.jpg")));
    EXPECT_TRUE(NothingOpened());
}

// --- the Recycle Bin ----------------------------------------------------------

// Wine keeps the Recycle Bin as the XDG trash of the user running it: the
// files in $XDG_DATA_HOME/Trash/files, a .trashinfo each in Trash/info.
class RecycleBinTest : public KeepingFilesTest {
protected:
    void SetUp() override {
        wchar_t unixPath[MAX_PATH];
        const DWORD length = GetEnvironmentVariableW(L"XDG_DATA_HOME", unixPath, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) GTEST_SKIP() << "XDG_DATA_HOME is not set";
        // Wine's drive Z: is the Unix root.
        std::string path = "Z:";
        for (DWORD i = 0; i < length; ++i)
            path += unixPath[i] == L'/' ? '\\' : static_cast<char>(unixPath[i]);
        trash_ = path + "\\Trash";
    }

    void TearDown() override {
        for (const std::string& name : found_) {
            DeleteFileA((trash_ + "\\files\\" + name).c_str());
            DeleteFileA((trash_ + "\\info\\" + name + ".trashinfo").c_str());
        }
    }

    // The trashed files whose names begin with the stem; each is removed
    // from the trash at the end.
    std::vector<std::string> Trashed(const std::string& stem) {
        std::vector<std::string> names = Names(trash_ + "\\files", stem + "*");
        found_.insert(found_.end(), names.begin(), names.end());
        return names;
    }

    void ExpectTrashed(const std::string& stem, const std::string& name,
                       const std::vector<std::uint8_t>& bytes) {
        ASSERT_EQ(Trashed(stem), std::vector<std::string>{name});
        EXPECT_EQ(ReadFileBytes(trash_ + "\\files\\" + name), bytes);
        EXPECT_TRUE(FileExists(trash_ + "\\info\\" + name + ".trashinfo"));
    }

    std::string trash_;
    std::vector<std::string> found_;
};

TEST_F(RecycleBinTest, DeletedBitmapGoesToTheRecycleBin) {
    settings_.Write(kDeleteOriginal, "1");
    const std::string stem = UniqueStem("deleted");
    const std::string bitmap = folder_.Path(stem + ".bmp");
    const std::vector<std::uint8_t> bytes = GradientBmp(6, 4);
    WriteFileBytes(bitmap, bytes);

    auto tovaki = Convert(bitmap);
    std::optional<Box> question = tovaki->NextBox();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text, bitmap + "を削除します。よろしいですか？");
    ASSERT_TRUE(Press(*question, "はい(&Y)"));
    std::optional<Box> report = tovaki->NextBox();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->caption, "情報");
    ASSERT_TRUE(Press(*report, "OK"));
    ExpectExit(*tovaki, 0);

    EXPECT_FALSE(FileExists(bitmap));
    ExpectTrashed(stem, stem + ".bmp", bytes);
}

TEST_F(RecycleBinTest, ReplacedJpegGoesToTheRecycleBin) {
    const std::string stem = UniqueStem("replaced");
    const std::string bitmap = folder_.Path(stem + ".bmp");
    const std::string jpeg = folder_.Path(stem + ".jpg");
    WriteFileBytes(bitmap, GradientBmp(6, 4));
    WriteFileBytes(jpeg, kOldJpeg);

    auto tovaki = Convert(bitmap);
    std::optional<Box> report = tovaki->NextBox();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->text, stem + ".jpgを" + folder_.Path() + "に保存しました。");
    ASSERT_TRUE(Press(*report, "OK"));
    ExpectExit(*tovaki, 0);

    const std::vector<std::uint8_t> written = ReadFileBytes(jpeg);
    EXPECT_NE(written, kOldJpeg);
    EXPECT_GT(written.size(), kOldJpeg.size());
    EXPECT_EQ(Names(folder_.Path(), "~tvk*"), std::vector<std::string>{});
    ExpectTrashed(stem, stem + ".jpg", kOldJpeg);
}

}  // namespace
}  // namespace tovaki::test
