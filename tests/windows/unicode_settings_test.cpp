// The settings dialog and names that Tovaki.ini, kept in code page 932,
// cannot hold: OK refuses them with a plain notice and the dialog stays as it
// was; names the file can hold are stored as typed. Names are typed with
// SetWindowTextW, as a user's keyboard puts any character into the box.
#include "ui/settei.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dialog_test_util.h"
#include "support/case_name.h"
#include "support/settings_file.h"
#include "test_registry_util.h"
#include "ui/save_form.h"

namespace tovaki::test {
namespace {

const std::string kStoredFile =
    "[compression]\r\npercent=30\r\n[filesave]\r\nto=D:\\out\\\r\n[filedelete]\r\nis=1\r\n";

class UnicodeSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings_.WriteText(kStoredFile);
        CreateSettei();
        CreateSaveForm();
        Settei().Show();
        Pump();
    }
    void TearDown() override {
        FreeSaveForm();
        FreeSettei();
    }

    // Presses OK with the mouse and answers the notices it shows.
    std::vector<std::string> PressOk() {
        std::vector<std::string> shown;
        ModalScript script({AnswerBox(shown)});
        PostMessageA(Settei().Button3.Handle(), BM_CLICK, 0, 0);
        PumpUntil([&] { return script.Done() || !Settei().Visible(); });
        Pump();
        return shown;
    }

    // The file's bytes on disk, after any copy the system keeps is written.
    std::string FileOnDisk() const {
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, "Tovaki.ini");
        return settings_.Text();
    }

    static std::wstring WideTextOf(TControl& control) {
        wchar_t text[512] = {};
        GetWindowTextW(control.Handle(), text, 512);
        return text;
    }

    SettingsFile settings_;
    ScopedKeys keys_{HKEY_CLASSES_ROOT, {".bmp", "bmpfile"}};
};

// A folder in Edit2 (別のディレクトリ selected) or a program in Edit3
// (the box ticked) with a character code page 932 has not, or a wildcard,
// which only stands where a character was lost.
struct RefusedCase {
    const char* name;
    bool program;  // Edit3; else Edit2
    const wchar_t* typed;
};

const RefusedCase kRefusedCases[] = {
    {"AccentInFolder", false, L"C:\\café"},
    {"HangulInFolder", false, L"D:\\사진\\한글"},
    {"WaveDashInFolder", false, L"C:\\あ〜い"},
    {"HeartInFolder", false, L"C:\\ツール♡"},
    {"EmojiInFolder", false, L"C:\\写真😀"},
    {"QuestionMarkInFolder", false, L"C:\\out?"},
    {"AccentInProgram", true, L"C:\\bin\\café.exe"},
    {"WaveDashInProgram", true, L"C:\\あ〜い\\view.exe"},
    {"HeartInProgram", true, L"C:\\ツール♡\\view.exe"},
    {"EmojiInProgram", true, L"C:\\bin\\😀.exe"},
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedNameTest : public UnicodeSettingsTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedNameTest, OkShowsTheNoticeAndKeepsFileRegistryAndDialog) {
    const RefusedCase& c = GetParam();
    TSettei& form = Settei();
    TEdit& edit = c.program ? form.Edit3 : form.Edit2;
    if (c.program) {
        form.CheckBox1.SetChecked(true);
    } else {
        form.RadioButton2.SetChecked(true);
    }
    ASSERT_TRUE(SetWindowTextW(edit.Handle(), c.typed));

    const std::vector<std::string> shown = PressOk();
    EXPECT_EQ(shown, std::vector<std::string>{
                         c.program ? "変換後に開くソフトウェアの名前に使えない文字が含まれています"
                                   : "作成したJPEGファイルの保存先に使えない文字が含まれています"});
    EXPECT_TRUE(form.Visible());
    EXPECT_TRUE(edit.Focused());
    EXPECT_EQ(WideTextOf(edit), c.typed);
    EXPECT_EQ(FileOnDisk(), kStoredFile);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ".bmp"));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "bmpfile"));
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedNameTest, ::testing::ValuesIn(kRefusedCases), CaseName());

// What the file can hold goes through, the full-width tilde that stands
// beside the wave dash included, in the file's own bytes.
TEST_F(UnicodeSettingsTest, NamesCodePage932HoldsAreStoredAsTyped) {
    TSettei& form = Settei();
    form.RadioButton2.SetChecked(true);
    ASSERT_TRUE(SetWindowTextW(form.Edit2.Handle(), L"C:\\あ～い"));
    form.CheckBox1.SetChecked(true);
    ASSERT_TRUE(SetWindowTextW(form.Edit3.Handle(), L"C:\\ツール\\表示.exe"));

    EXPECT_EQ(PressOk(), std::vector<std::string>{});
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(settings_.Read(kSaveTo), "C:\\あ～い\\");
    EXPECT_EQ(settings_.Read(kOpenWith), "C:\\ツール\\表示.exe");
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, "bmpfile\\shell\\Tovaki\\command"));
}

}  // namespace
}  // namespace tovaki::test
