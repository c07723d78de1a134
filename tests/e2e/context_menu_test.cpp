// The context-menu path as a user walks it: the settings confirmed once in
// the dialog register the verb, and the shell's "JPEGに変換(&J)" on a bitmap
// converts it.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "jpg_association.h"
#include "platform/win_handles.h"
#include "recorder_log.h"
#include "support/files.h"
#include "support/settings_file.h"
#include "support/temp_folder.h"
#include "support/test_bitmaps.h"
#include "test_programs.h"

namespace tovaki::test {
namespace {

// The prefix has no class for bitmaps of its own; the test leaves none.
void RemoveBitmapClass() {
    // RegDeleteTreeA removes each key with all its subkeys, the verb's shell keys included; a
    // missing key only returns an error, which is ignored.
    RegDeleteTreeA(HKEY_CLASSES_ROOT, ".bmp");
    RegDeleteTreeA(HKEY_CLASSES_ROOT, "bmpfile");
}

// The first descendant of parent whose text is exactly text, or null when none is.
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
            // Returning FALSE stops the walk at the first match.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The next visible dialog box of any process with this caption.
HWND WaitForBox(const std::string& caption) {
    // Polls every 50 ms up to kWaitLimit; FindWindowA searches top-level windows of all processes,
    // so the box is found whichever process shows it.
    for (DWORD waited = 0; waited < kWaitLimit; waited += 50) {
        HWND box = FindWindowA("#32770", caption.c_str());
        if (box && IsWindowVisible(box)) return box;
        Sleep(50);
    }
    return nullptr;
}

class ContextMenuTest : public testing::Test {
protected:
    // Cleared before and after, so neither a previous run's keys nor this run's registration
    // decides another test.
    void SetUp() override { RemoveBitmapClass(); }
    void TearDown() override { RemoveBitmapClass(); }

    TempFolder folder_{"右クリック"};
    SettingsFile settings_;
    RecorderLog log_{folder_.Path("recorder.log")};
    JpgAssociation association_{RecorderExe()};
};

TEST_F(ContextMenuTest, VerbRegisteredByTheSettingsDialogConvertsABitmap) {
    {
        // With no argument Tovaki shows its settings dialog as the main window; ＯＫ stores the
        // settings and registers the verb, and the run must then end with code 0 before the shell
        // is asked for the verb.
        Program dialog(TovakiExe(), "");
        HWND settei = dialog.FindWindowByCaption("Tovakiの設定");
        ASSERT_TRUE(settei);
        HWND ok = ChildWithText(settei, "ＯＫ");
        ASSERT_TRUE(ok);
        PostMessageA(ok, BM_CLICK, 0, 0);
        ASSERT_EQ(dialog.WaitForExit(), 0u);
    }

    const std::string bitmap = folder_.Path("夕焼け 1.bmp");
    // A name with a space and double-byte characters checks that the registered command's quoting
    // brings the path through whole.
    WriteFileBytes(bitmap, GradientBmp(7, 5));
    SHELLEXECUTEINFOA run{};
    run.cbSize = sizeof run;
    // Makes ShellExecuteExA return the started process's handle, which KernelHandle then owns.
    run.fMask = SEE_MASK_NOCLOSEPROCESS;
    run.lpVerb = "Tovaki";
    run.lpFile = bitmap.c_str();
    run.nShow = SW_SHOWNORMAL;
    ASSERT_TRUE(ShellExecuteExA(&run)) << GetLastError();
    ASSERT_TRUE(run.hProcess);
    KernelHandle process(run.hProcess);

    HWND report = WaitForBox("情報");
    ASSERT_TRUE(report) << "no report";
    Box box = ReadBox(report);
    EXPECT_EQ(box.text, "夕焼け 1.jpgを" + folder_.Path() + "に保存しました。");
    ASSERT_TRUE(Press(box, "OK"));
    // The report is answered first, since the run does not end while its box is open.
    ASSERT_EQ(WaitForSingleObject(process.Get(), kWaitLimit), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(process.Get(), &code);
    EXPECT_EQ(code, 0u);

    const std::string jpeg = folder_.Path("夕焼け 1.jpg");
    EXPECT_TRUE(FileExists(jpeg));
    std::vector<RecorderCall> calls = log_.WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    // Only the JPEG is checked; argument zero is whatever program path the .jpg association starts
    // the recorder with.
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{calls[0].args[0], jpeg}));
}

}  // namespace
}  // namespace tovaki::test
