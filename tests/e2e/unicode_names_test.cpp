// Names that code page 932 cannot hold, end to end: bitmaps named, or lying in
// folders named, with characters outside it convert to JPEGs of the exact
// name, and the boxes show the names exactly; the verb registered by a
// program in such a folder runs it. Files are made, listed and read with the
// W functions, and expected texts are built from literals and the test's own
// folder.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "jpg_association.h"
#include "recorder_log.h"
#include "support/case_name.h"
#include "support/settings_file.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"
#include "test_programs.h"
#include "wide_program.h"

namespace tovaki::test {
namespace {

// The emoji must reach the program as a surrogate pair.
static_assert(sizeof(L"😀") == 3 * sizeof(wchar_t));

// Throws when the system refuses what the test itself does; the path is
// left out, a runtime_error taking no UTF-16.
void Check(bool ok, const std::wstring&) {
    if (!ok) throw std::runtime_error("the system refused, error " + std::to_string(GetLastError()));
}

void WriteWide(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
    FileHandle file(NullIfInvalid(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)));
    Check(file.Valid(), path);
    DWORD written = 0;
    Check(WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size(),
          path);
}

// The file's bytes; nothing when there is no such file.
std::optional<std::vector<std::uint8_t>> ReadWide(const std::wstring& path) {
    FileHandle file(NullIfInvalid(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> bytes(GetFileSize(file.Get(), nullptr));
    DWORD read = 0;
    Check(ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr), path);
    bytes.resize(read);
    return bytes;
}

bool IsJpeg(const std::optional<std::vector<std::uint8_t>>& bytes) {
    return bytes && bytes->size() > 4 && (*bytes)[0] == 0xFF && (*bytes)[1] == 0xD8 &&
           bytes->end()[-2] == 0xFF && bytes->end()[-1] == 0xD9;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The names in a folder as the system lists them, sorted.
std::vector<std::wstring> Listing(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    FindHandle search(NullIfInvalid(FindFirstFileW((folder + L"\\*").c_str(), &entry)));
    for (bool more = search.Valid(); more; more = FindNextFileW(search.Get(), &entry)) {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void RemoveContents(const std::wstring& folder) {
    for (const std::wstring& name : Listing(folder)) {
        const std::wstring path = folder + L"\\" + name;
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
            RemoveContents(path);
            RemoveDirectoryW(path.c_str());
        } else {
            DeleteFileW(path.c_str());
        }
    }
}

std::wstring ShortPathOf(const std::wstring& path) {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
    Check(length > 0 && length < MAX_PATH, path);
    return std::wstring(buffer, length);
}

bool IsAscii(const std::wstring& text) {
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x80; });
}

// The fixed texts of the report and the delete question around the names.
std::wstring Report(const std::wstring& folder, const std::wstring& jpegName) {
    return jpegName + L"を" + folder + L"に保存しました。";
}

std::wstring DeleteQuestion(const std::wstring& argument) {
    return argument + L"を削除します。よろしいですか？";
}

class UnicodeNamesTest : public testing::Test {
protected:
    ~UnicodeNamesTest() override { RemoveContents(root_); }

    // The bitmap at folder\name, made with CreateFileW; folder is made too.
    std::wstring MakeBitmap(const std::wstring& folder, const std::wstring& name) {
        if (!Exists(folder)) Check(CreateDirectoryW(folder.c_str(), nullptr), folder);
        const std::wstring bitmap = folder + L"\\" + name;
        WriteWide(bitmap, GradientBmp(5, 3));
        return bitmap;
    }

    // Tovaki.exe started on the argument in UTF-16, quoted as the verb
    // passes it.
    static std::unique_ptr<WideProgram> Convert(const std::wstring& argument) {
        return std::make_unique<WideProgram>(Widen(TovakiExe()), L"\"" + argument + L"\"");
    }

    // The next box: its caption, its text read with the W functions, its
    // answer.
    static void ExpectBoxAndPress(WideProgram& program, const std::string& caption, const std::wstring& text,
                                  const std::string& button) {
        std::optional<Box> box = program.NextBox();
        ASSERT_TRUE(box) << "no box: " << caption;
        EXPECT_EQ(box->caption, caption);
        EXPECT_EQ(box->wideText, text);
        ASSERT_TRUE(Press(*box, button));
    }

    // The recorder that stands in for the .jpg association is done with the
    // JPEG, which arrived as one argument.
    void ExpectOpenedOnce() {
        std::vector<RecorderCall> calls = log_.WaitForCalls(1);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args.size(), 2u) << calls[0].commandLine;
    }

    TempFolder folder_{"unicode names"};
    std::wstring root_ = Widen(folder_.Path());
    SettingsFile settings_;
    RecorderLog log_{folder_.Path("recorder.log")};
    JpgAssociation association_{RecorderExe()};
};

// A name outside code page 932 in the bitmap's own name or in its folder's,
// given to the program as its long path or as its 8.3 short path.
struct NameCase {
    std::string name;
    std::wstring folder;  // inside the test's folder
    std::wstring file;    // the bitmap's name without ".bmp"
    bool shortPath;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

std::vector<NameCase> NameCases() {
    struct Name {
        const char* name;
        const wchar_t* text;
    };
    const Name names[] = {
        {"Accent", L"café"},     {"Hangul", L"한글"},
        {"WaveDash", L"あ〜い"},  // U+301C; code page 932 has only the full-width tilde
        {"Heart", L"ツール♡"},   {"Emoji", L"写真😀"},
    };
    std::vector<NameCase> cases;
    for (const Name& n : names) {
        for (bool shortPath : {false, true}) {
            const std::string form = shortPath ? "ShortPath" : "LongPath";
            cases.push_back({std::string(n.name) + "InFileName" + form, L"plain", n.text, shortPath});
            cases.push_back({std::string(n.name) + "InFolderName" + form, n.text, L"picture", shortPath});
        }
    }
    return cases;
}

class UnicodeConversionTest : public UnicodeNamesTest, public testing::WithParamInterface<NameCase> {};

TEST_P(UnicodeConversionTest, JpegHasTheExactNameAndTheReportShowsIt) {
    const NameCase& c = GetParam();
    const std::wstring folder = root_ + L"\\" + c.folder;
    const std::wstring bitmap = MakeBitmap(folder, c.file + L".bmp");
    std::wstring argument = bitmap;
    if (c.shortPath) {
        argument = ShortPathOf(bitmap);
        if (!IsAscii(argument)) GTEST_SKIP() << "Wine gives this name no 8.3 form";
    }

    auto tovaki = Convert(argument);
    ASSERT_NO_FATAL_FAILURE(ExpectBoxAndPress(*tovaki, "情報", Report(folder, c.file + L".jpg"), "OK"));
    EXPECT_FALSE(tovaki->NextBox(500)) << "a box more than expected";
    EXPECT_EQ(tovaki->WaitForExit(), 0u);
    // Nothing else beside them: no name with "?" or a look-alike, no
    // temporary file.
    EXPECT_EQ(Listing(folder), (std::vector<std::wstring>{c.file + L".bmp", c.file + L".jpg"}));
    EXPECT_TRUE(IsJpeg(ReadWide(folder + L"\\" + c.file + L".jpg")));
    ExpectOpenedOnce();
}

INSTANTIATE_TEST_SUITE_P(Names, UnicodeConversionTest, testing::ValuesIn(NameCases()), CaseName());

// The Recycle Bin of Wine is the XDG trash of the user running it: its
// files\ folder as a Windows path through drive Z:, or nothing when the
// trash is not the test run's own.
std::optional<std::wstring> TrashFiles() {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"XDG_DATA_HOME", buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::nullopt;
    std::wstring path = L"Z:" + std::wstring(buffer, length) + L"/Trash/files";
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

TEST_F(UnicodeNamesTest, DeletedBitmapGoesToTheRecycleBinUnderItsName) {
    const std::optional<std::wstring> trash = TrashFiles();
    if (!trash) GTEST_SKIP() << "XDG_DATA_HOME is not set: the trash would be the user's own";
    settings_.Write(kDeleteOriginal, "1");
    // Unique, so that no earlier run's file in the trash takes the name.
    const std::wstring name =
        L"♡ 捨てる😀 " + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64());
    const std::wstring bitmap = MakeBitmap(root_, name + L".bmp");
    const std::wstring inTrash = *trash + L"\\" + name + L".bmp";

    auto tovaki = Convert(bitmap);
    ASSERT_NO_FATAL_FAILURE(ExpectBoxAndPress(*tovaki, "確認", DeleteQuestion(bitmap), "はい(&Y)"));
    ASSERT_NO_FATAL_FAILURE(ExpectBoxAndPress(*tovaki, "情報", Report(root_, name + L".jpg"), "OK"));
    EXPECT_EQ(tovaki->WaitForExit(), 0u);
    EXPECT_FALSE(Exists(bitmap));
    EXPECT_TRUE(IsJpeg(ReadWide(root_ + L"\\" + name + L".jpg")));
    EXPECT_EQ(ReadWide(inTrash), GradientBmp(5, 3));
    ExpectOpenedOnce();

    DeleteFileW(inTrash.c_str());
    DeleteFileW((*trash + L"\\..\\info\\" + name + L".bmp.trashinfo").c_str());
}

// The prefix has no class for bitmaps of its own; the test leaves none.
void RemoveBitmapClass() {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L".bmp");
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"bmpfile");
}

HWND ChildWithText(HWND parent, const std::string& text) {
    struct Search {
        const std::string& text;
        HWND found;
    } search{text, nullptr};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            if (TextOf(child) != s->text) return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::optional<std::wstring> RegisteredCommand() {
    wchar_t value[1024];
    DWORD size = sizeof value;
    DWORD type = 0;
    if (RegGetValueW(HKEY_CLASSES_ROOT, L"bmpfile\\shell\\Tovaki\\command", nullptr,
                     RRF_RT_ANY | RRF_NOEXPAND, &type, value, &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
        return std::nullopt;
    }
    return std::wstring(value);
}

class UnicodeVerbTest : public UnicodeNamesTest {
protected:
    void SetUp() override { RemoveBitmapClass(); }
    void TearDown() override { RemoveBitmapClass(); }
};

TEST_F(UnicodeVerbTest, ProgramInAFolderNamedWithAHeartRegistersAVerbThatConverts) {
    const std::wstring tools = root_ + L"\\ツール♡";
    Check(CreateDirectoryW(tools.c_str(), nullptr), tools);
    const std::wstring copy = tools + L"\\Tovaki.exe";
    Check(CopyFileW(Widen(TovakiExe()).c_str(), copy.c_str(), FALSE), copy);
    {
        WideProgram dialog(copy, L"");
        HWND settei = dialog.FindWindowByCaption("Tovakiの設定");
        ASSERT_TRUE(settei);
        HWND ok = ChildWithText(settei, "ＯＫ");
        ASSERT_TRUE(ok);
        PostMessageW(ok, BM_CLICK, 0, 0);
        ASSERT_EQ(dialog.WaitForExit(), 0u);
    }
    EXPECT_EQ(RegisteredCommand(), L"\"" + copy + L"\" \"%1\"");

    // Names outside code page 932 stay out of the macros, which quote their
    // arguments as narrow texts.
    const std::wstring bitmap = MakeBitmap(root_, L"夕焼け♡.bmp");
    const std::wstring jpegName = L"夕焼け♡.jpg";
    SHELLEXECUTEINFOW run{};
    run.cbSize = sizeof run;
    run.fMask = SEE_MASK_NOCLOSEPROCESS;
    run.lpVerb = L"Tovaki";
    run.lpFile = bitmap.c_str();
    run.nShow = SW_SHOWNORMAL;
    ASSERT_TRUE(ShellExecuteExW(&run)) << GetLastError();
    ASSERT_TRUE(run.hProcess);
    WideProgram tovaki(run.hProcess);

    ASSERT_NO_FATAL_FAILURE(ExpectBoxAndPress(tovaki, "情報", Report(root_, jpegName), "OK"));
    EXPECT_EQ(tovaki.WaitForExit(), 0u);
    EXPECT_TRUE(IsJpeg(ReadWide(root_ + L"\\" + jpegName)));
    ExpectOpenedOnce();
}

}  // namespace
}  // namespace tovaki::test
