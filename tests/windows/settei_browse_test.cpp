// 参照 in the settings dialog: the folder chosen in the folder dialog is
// where JPEGs go, and the dialog says so at once by selecting 別のディレクトリ.
#include "ui/settei.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_test_util.h"
#include "support/settings_file.h"
#include "test_registry_util.h"
#include "ui/save_form.h"

namespace tovaki::test {
namespace {

class SetteiBrowseTest : public ::testing::Test {
protected:
    void TearDown() override {
        FreeSaveForm();
        FreeSettei();
    }

    // The dialog over no settings file: 元のBMPファイルと同じディレクトリ selected.
    TSettei& Open() {
        CreateSettei();
        CreateSaveForm();
        Settei().Show();
        Pump();
        return Settei();
    }

    // 参照, then the folder dialog answered with the folder typed and the
    // button pressed.
    static void Browse(TSettei& form, const std::string& folder, TButton& (*button)()) {
        HWND folderDialog = SaveForm().Handle();
        ModalScript script({WhenVisible(folderDialog), Do([folder, button] {
                                SaveForm().Edit1.SetText(folder);
                                PostMessageA(button().Handle(), BM_CLICK, 0, 0);
                            })});
        PostMessageA(form.Button1.Handle(), BM_CLICK, 0, 0);
        EXPECT_TRUE(PumpUntil([&] { return script.Done() && !IsWindowVisible(folderDialog); }));
        Pump();
    }

    static TButton& FolderOk() { return SaveForm().Button1; }
    static TButton& FolderCancel() { return SaveForm().Button2; }

    SettingsFile settings_;
    ScopedKeys keys_{HKEY_CLASSES_ROOT, {".bmp", "bmpfile"}};
};

TEST_F(SetteiBrowseTest, ChosenFolderSelectsRadioButton2AndIsStoredOnOk) {
    TSettei& form = Open();
    ASSERT_TRUE(form.RadioButton1.Checked());

    Browse(form, "C:\\写真一覧表", FolderOk);
    EXPECT_TRUE(form.RadioButton2.Checked());
    EXPECT_FALSE(form.RadioButton1.Checked());
    EXPECT_EQ(form.Edit2.Text(), "C:\\写真一覧表");

    // What the dialog showed is what OK stores.
    PostMessageA(form.Button3.Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !form.Visible(); }));
    EXPECT_EQ(settings_.Read(kSaveTo), "C:\\写真一覧表\\");
}

TEST_F(SetteiBrowseTest, CancelledFolderDialogKeepsRadioButton1AndTheEmptyFolder) {
    TSettei& form = Open();

    Browse(form, "D:\\not taken", FolderCancel);
    EXPECT_TRUE(form.RadioButton1.Checked());
    EXPECT_FALSE(form.RadioButton2.Checked());
    EXPECT_EQ(form.Edit2.Text(), "");
}

}  // namespace
}  // namespace tovaki::test
