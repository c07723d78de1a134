// The settings dialog, driven through window messages as a user drives it,
// against the prefix's real settings file and registry.
#include "ui/settei.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <commdlg.h>
#include <dlgs.h>

#include "dialog_test_util.h"
#include "platform/win_handles.h"
#include "support/case_name.h"
#include "support/settings_file.h"
#include "test_registry_util.h"
#include "ui/save_form.h"

namespace tovaki::test {
namespace {

struct Stored {
    std::string percent = {};  // empty: no key
    std::string saveTo = {};
    std::string openWith = {};
    std::string deleteOriginal = {};
};

// A fresh pair of dialogs over a settings file and registry of the test's
// own; both are cleaned up afterwards, the prefix being shared.
class SetteiTest : public ::testing::Test {
protected:
    void TearDown() override {
        FreeSaveForm();
        FreeSettei();
    }

    TSettei& Open(const Stored& stored = {}) {
        if (!stored.percent.empty()) settings_.Write(kPercent, stored.percent);
        if (!stored.saveTo.empty()) settings_.Write(kSaveTo, stored.saveTo);
        if (!stored.openWith.empty()) settings_.Write(kOpenWith, stored.openWith);
        if (!stored.deleteOriginal.empty()) settings_.Write(kDeleteOriginal, stored.deleteOriginal);
        CreateSettei();
        CreateSaveForm();
        // What FormCreate read is all the dialog knows: the file goes.
        settings_.Remove();
        Settei().Show();
        Pump();
        return Settei();
    }

    // Presses a button with the mouse, the way a user does, while the
    // script answers whatever it opens.
    static void Click(TButton& button, std::vector<ModalScript::Step> steps = {}) {
        ModalScript script(std::move(steps));
        PostMessageA(button.Handle(), BM_CLICK, 0, 0);
        EXPECT_TRUE(PumpUntil([&] { return script.Done(); }));
        Pump();
    }

    SettingsFile settings_;
    ScopedKeys keys_{HKEY_CLASSES_ROOT, {".bmp", "bmpfile"}};
};

// FormShow: the stored values as the controls show them.
struct ShowCase {
    const char* name;
    Stored stored;
    int position;
    bool radioButton1;
    std::string edit2;
    bool checkBox1;
    std::string edit3;
    bool checkBox2;
};

const ShowCase kShowCases[] = {
    {"Defaults", {}, 50, true, "", false, "", false},
    {"QualityZeroShownAsOne", {.percent = "0"}, 1, true, "", false, "", false},
    {"QualityAboveRangeShownAs100", {.percent = "150"}, 100, true, "", false, "", false},
    {"DestinationLosesOneBackslash", {.saveTo = "D:\\out\\"}, 50, false, "D:\\out", false, "", false},
    {"DestinationWithoutBackslashUnchanged", {.saveTo = "D:\\out"}, 50, false, "D:\\out", false, "", false},
    // 表 ends in the byte of "\", which is no backslash.
    {"DestinationEndingInDoubleByteKept",
     {.saveTo = "C:\\写真一覧表"},
     50,
     false,
     "C:\\写真一覧表",
     false,
     "",
     false},
    {"DestinationOfOneBackslashShownEmpty", {.saveTo = "\\"}, 50, false, "", false, "", false},
    {"ProgramAndDeletion",
     {.percent = "75", .openWith = "C:\\bin\\view.exe", .deleteOriginal = "1"},
     75,
     true,
     "",
     true,
     "C:\\bin\\view.exe",
     true},
};

void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

class SetteiShowTest : public SetteiTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(SetteiShowTest, ControlsShowTheStoredValues) {
    const ShowCase& c = GetParam();
    TSettei& form = Open(c.stored);
    EXPECT_EQ(form.TrackBar1.Position(), c.position);
    EXPECT_EQ(form.Edit1.Text(), std::to_string(c.position));
    EXPECT_EQ(form.RadioButton1.Checked(), c.radioButton1);
    EXPECT_EQ(form.RadioButton2.Checked(), !c.radioButton1);
    EXPECT_EQ(form.Edit2.Text(), c.edit2);
    EXPECT_EQ(form.CheckBox1.Checked(), c.checkBox1);
    EXPECT_EQ(form.Edit3.Text(), c.edit3);
    EXPECT_EQ(form.CheckBox2.Checked(), c.checkBox2);
    EXPECT_TRUE(form.TrackBar1.Focused());
}

INSTANTIATE_TEST_SUITE_P(Stored, SetteiShowTest, ::testing::ValuesIn(kShowCases), CaseName());

TEST_F(SetteiTest, TrackBarMovedByTheUserIsShownButNotWhenSetByCode) {
    TSettei& form = Open({.percent = "40"});
    form.TrackBar1.SetFocus();
    PostKey(form.TrackBar1.Handle(), VK_RIGHT);
    Pump();
    EXPECT_EQ(form.Edit1.Text(), "41");
    PostKey(form.TrackBar1.Handle(), VK_NEXT);
    Pump();
    EXPECT_EQ(form.Edit1.Text(), "43");

    form.TrackBar1.SetPosition(90);
    Pump();
    EXPECT_EQ(form.Edit1.Text(), "43");
}

// The focus arriving from another control runs the click handlers; the focus
// coming back with the activation of the dialog does not.
TEST_F(SetteiTest, RadioButton1EmptiesTheFolderWhenItReceivesTheFocus) {
    TSettei& form = Open();
    form.Edit2.SetText("C:\\typed");
    form.RadioButton1.SetFocus();
    EXPECT_EQ(form.Edit2.Text(), "");

    // Selected RadioButton2 does not empty it.
    form.RadioButton2.SetChecked(true);
    form.Edit2.SetText("C:\\typed");
    form.RadioButton1.SetFocus();
    form.Button1.SetFocus();
    form.RadioButton1.SetFocus();
    EXPECT_EQ(form.Edit2.Text(), "C:\\typed");
}

TEST_F(SetteiTest, FocusReturningWithTheDialogRunsNoHandler) {
    TSettei& form = Open();
    form.RadioButton1.SetFocus();
    form.Edit2.SetText("C:\\typed");

    // Another window takes the activation and gives it back, as a
    // sub-dialog does when it closes. Xvfb has no window manager, so the
    // activation is moved explicitly.
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
    SetActiveWindow(other);
    Pump();
    ASSERT_NE(GetFocus(), form.RadioButton1.Handle());
    DestroyWindow(other);
    SetActiveWindow(form.Handle());
    Pump();
    EXPECT_EQ(GetFocus(), form.RadioButton1.Handle());
    EXPECT_EQ(form.Edit2.Text(), "C:\\typed");
}

// A press on the unticked box empties the program when the focus arrives,
// before the release ticks it.
TEST_F(SetteiTest, ClickOnUntickedCheckBox1EmptiesTheProgramThenTicks) {
    TSettei& form = Open();
    form.Edit3.SetText("C:\\bin\\view.exe");
    form.Edit3.SetFocus();
    SendMessageA(form.CheckBox1.Handle(), BM_CLICK, 0, 0);
    Pump();
    EXPECT_TRUE(form.CheckBox1.Checked());
    EXPECT_EQ(form.Edit3.Text(), "");

    // Ticked, the focus arriving again keeps the program.
    form.Edit3.SetText("C:\\bin\\view.exe");
    form.Edit3.SetFocus();
    form.CheckBox1.SetFocus();
    EXPECT_EQ(form.Edit3.Text(), "C:\\bin\\view.exe");
}

TEST_F(SetteiTest, MissingFolderIsReportedBeforeMissingProgramAndNothingIsWritten) {
    TSettei& form = Open();
    form.RadioButton2.SetChecked(true);
    form.CheckBox1.SetChecked(true);
    std::vector<std::string> shown;

    Click(form.Button3, {AnswerBox(shown)});
    EXPECT_EQ(shown, std::vector<std::string>{"作成したJPEGファイルの保存先が指定されていません"});
    EXPECT_TRUE(form.Edit2.Focused());

    form.Edit2.SetText("D:\\out");
    Click(form.Button3, {AnswerBox(shown)});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "変換後に開くソフトウェアが指定されていません");
    EXPECT_TRUE(form.Edit3.Focused());

    EXPECT_TRUE(form.Visible());
    EXPECT_FALSE(settings_.Exists());
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ".bmp"));
}

// OK: what the controls hold, in the file's four keys, then the verb.
struct SaveCase {
    const char* name;
    Stored stored;
    std::function<void(TSettei&)> edit;  // what the user changes
    std::string percent, saveTo, openWith, deleteOriginal;
};

const SaveCase kSaveCases[] = {
    {"UnchangedDefaults", {}, [](TSettei&) {}, "50", "", "", "0"},
    {"ClampedQualityWrittenClamped", {.percent = "150"}, [](TSettei&) {}, "100", "", "", "0"},
    {"StoredDestinationWrittenAgain", {.saveTo = "D:\\out\\"}, [](TSettei&) {}, "50", "D:\\out\\", "", "0"},
    {"DestinationGetsItsBackslash", {.saveTo = "D:\\out"}, [](TSettei&) {}, "50", "D:\\out\\", "", "0"},
    {"DoubleByteEndingGetsItsBackslash",
     {.saveTo = "C:\\写真一覧表"},
     [](TSettei&) {},
     "50",
     "C:\\写真一覧表\\",
     "",
     "0"},
    {"TypedBackslashIsDoubled",
     {},
     [](TSettei& f) {
         f.RadioButton2.SetChecked(true);
         f.Edit2.SetText("D:\\out\\");
     },
     "50",
     "D:\\out\\\\",
     "",
     "0"},
    {"FolderWrittenWhateverTheRadioButton",
     {},
     [](TSettei& f) { f.Edit2.SetText("C:\\x"); },
     "50",
     "C:\\x\\",
     "",
     "0"},
    // Blanks pass the check; the system drops the leading blanks of a value.
    {"BlanksPassTheCheck",
     {},
     [](TSettei& f) {
         f.RadioButton2.SetChecked(true);
         f.Edit2.SetText("  ");
     },
     "50",
     "\\",
     "",
     "0"},
    {"ProgramOfUntickedBoxNotWritten",
     {},
     [](TSettei& f) { f.Edit3.SetText("C:\\bin\\view.exe"); },
     "50",
     "",
     "",
     "0"},
    {"EverythingSet",
     {.percent = "1", .openWith = "C:\\bin\\view.exe", .deleteOriginal = "1"},
     [](TSettei& f) { f.CheckBox2.SetChecked(false); },
     "1",
     "",
     "C:\\bin\\view.exe",
     "0"},
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SetteiSaveTest : public SetteiTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SetteiSaveTest, OkWritesTheFourValuesRegistersAndCloses) {
    const SaveCase& c = GetParam();
    TSettei& form = Open(c.stored);
    c.edit(form);
    Click(form.Button3);

    EXPECT_EQ(settings_.Read(kPercent), c.percent);
    EXPECT_EQ(settings_.Read(kSaveTo), c.saveTo);
    EXPECT_EQ(settings_.Read(kOpenWith), c.openWith);
    EXPECT_EQ(settings_.Read(kDeleteOriginal), c.deleteOriginal);
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, "bmpfile\\shell\\Tovaki\\command"));
    EXPECT_FALSE(form.Visible());
}

INSTANTIATE_TEST_SUITE_P(Values, SetteiSaveTest, ::testing::ValuesIn(kSaveCases), CaseName());

// Enter presses OK from an edit box, but a focused "ｷｬﾝｾﾙ" itself.
TEST_F(SetteiTest, EnterPressesOkUnlessCancelHasTheFocus) {
    TSettei& form = Open();
    form.Button4.SetFocus();
    PostKey(form.Button4.Handle(), VK_RETURN);
    Pump();
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(settings_.Exists());

    form.Show();
    form.Edit2.SetFocus();
    PostKey(form.Edit2.Handle(), VK_RETURN);
    Pump();
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(settings_.Read(kPercent), "50");
}

// Leaving without OK writes nothing; Escape does not even close.
struct LeaveCase {
    const char* name;
    std::function<void(TSettei&)> leave;
    bool closes;
};

const LeaveCase kLeaveCases[] = {
    {"Cancel", [](TSettei& f) { PostMessageA(f.Button4.Handle(), BM_CLICK, 0, 0); }, true},
    {"CloseBox", [](TSettei& f) { PostMessageA(f.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }, true},
    {"Escape", [](TSettei& f) { PostKey(f.Edit2.Handle(), VK_ESCAPE); }, false},
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class SetteiLeaveTest : public SetteiTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(SetteiLeaveTest, WritesNothing) {
    TSettei& form = Open({.percent = "30", .saveTo = "D:\\out\\"});
    form.Edit2.SetFocus();
    form.Edit2.SetText("D:\\other");
    GetParam().leave(form);
    Pump();
    EXPECT_EQ(form.Visible(), !GetParam().closes);
    EXPECT_EQ(form.Edit2.Text(), "D:\\other");
    EXPECT_FALSE(settings_.Exists());
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ".bmp"));
}

INSTANTIATE_TEST_SUITE_P(Ways, SetteiLeaveTest, ::testing::ValuesIn(kLeaveCases), CaseName());

TEST_F(SetteiTest, RefusedSettingsWriteIsReportedAndTheDialogStaysAsItWas) {
    TSettei& form = Open();
    form.RadioButton2.SetChecked(true);
    form.Edit2.SetText("D:\\out");
    // A folder in the file's place: the system refuses every write.
    ASSERT_TRUE(CreateDirectoryA(SettingsFile::Path().c_str(), nullptr));
    std::vector<std::string> shown;

    Click(form.Button3, {AnswerBox(shown)});
    EXPECT_EQ(shown, std::vector<std::string>{"Tovaki.ini に書き込めません."});
    EXPECT_TRUE(form.Visible());
    EXPECT_TRUE(form.RadioButton2.Checked());
    EXPECT_EQ(form.Edit2.Text(), "D:\\out");
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ".bmp"));
}

// The folder dialog's OK hands over its text as it is, even an empty one;
// its "ｷｬﾝｾﾙ" hands over nothing.
TEST_F(SetteiTest, FolderDialogOkSetsTheFolderAndCancelKeepsIt) {
    TSettei& form = Open({.saveTo = "D:\\out\\"});
    HWND folderDialog = SaveForm().Handle();

    Click(form.Button1,
          {WhenVisible(folderDialog), Do([] { PostMessageA(SaveForm().Button1.Handle(), BM_CLICK, 0, 0); })});
    EXPECT_EQ(form.Edit2.Text(), "");
    EXPECT_FALSE(IsWindowVisible(folderDialog));

    form.Edit2.SetText("D:\\kept");
    Click(form.Button1, {WhenVisible(folderDialog), Do([] {
                             SaveForm().Edit1.SetText("E:\\not taken");
                             PostMessageA(SaveForm().Button2.Handle(), BM_CLICK, 0, 0);
                         })});
    EXPECT_EQ(form.Edit2.Text(), "D:\\kept");
    EXPECT_TRUE(form.RadioButton2.Checked());
}

// The system's file-open dialog of this thread, or nullptr.
HWND FindOpenDialog() {
    for (HWND window : VisibleWindows()) {
        if (ClassName(window) == "#32770" && WindowText(window) != "Tovaki") return window;
    }
    return nullptr;
}

// Types a name into the file-open dialog and confirms it, recording what
// the dialog offered first.
ModalScript::Step ChooseFile(const std::string& name, std::string& offered) {
    return [name, &offered] {
        HWND dialog = FindOpenDialog();
        if (!dialog) return false;
        HWND box = GetDlgItem(dialog, cmb13);
        if (!box) box = GetDlgItem(dialog, edt1);
        offered = WindowText(box);
        SetWindowTextA(box, name.c_str());
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
    };
}

ModalScript::Step CancelFile() {
    return [] {
        HWND dialog = FindOpenDialog();
        if (!dialog) return false;
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return true;
    };
}

// A program typed without its extension gets the default one (the system's
// dialog adds it for a file that exists with it), the file chosen last is
// offered at the next opening, and a cancel changes nothing.
TEST_F(SetteiTest, ProgramChosenInTheOpenDialog) {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    char full[MAX_PATH] = {};
    GetLongPathNameA(temp, full, sizeof full);
    const std::string viewer = std::string(full) + "tovaki_viewer";
    FileHandle(NullIfInvalid(
        CreateFileA((viewer + ".exe").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)));
    TSettei& form = Open();
    std::string offered = "(not asked)";

    Click(form.Button2, {ChooseFile(viewer, offered)});
    EXPECT_EQ(offered, "");
    EXPECT_EQ(form.Edit3.Text(), viewer + ".exe");
    EXPECT_FALSE(form.CheckBox1.Checked());

    form.Edit3.SetText("typed.exe");
    Click(form.Button2, {CancelFile()});
    EXPECT_EQ(form.Edit3.Text(), "typed.exe");
    Click(form.Button2, {ChooseFile(viewer + ".exe", offered)});
    EXPECT_NE(offered.find("tovaki_viewer.exe"), std::string::npos) << offered;
    DeleteFileA((viewer + ".exe").c_str());
}

}  // namespace
}  // namespace tovaki::test
