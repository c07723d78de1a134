#include "ui/save_form.h"

#include <memory>

#include "platform/controls_layout.h"

namespace tovaki {
namespace {

std::unique_ptr<TSaveForm>& Instance() {
    static std::unique_ptr<TSaveForm> saveForm;
    return saveForm;
}

constexpr FormDesign kDesign{"JPEGファイルの保存先", 420, 194};

using Row = ControlRow<TSaveForm>;

// The layout in design pixels; every control lies on the form.
// One control a row, as the dialog is laid out.
// clang-format off
const Row kLayout[] = {
    {Member<&TSaveForm::DriveComboBox1>, nullptr, 0,
     {.left = 8, .top = 8, .width = 145, .height = 21, .tabStop = true}},
    {Member<&TSaveForm::DirectoryListBox1>, nullptr, 1,
     {.left = 8, .top = 32, .width = 145, .height = 153, .tabStop = true, .itemHeight = 16}},
    {Member<&TSaveForm::Edit1>, nullptr, 2, {.left = 160, .top = 104, .width = 249, .height = 23, .tabStop = true}},
    {Member<&TSaveForm::Label1>, nullptr, kNoTab,
     {.left = 168, .top = 24, .width = 241, .height = 45,
      .text = "JPEGﾌｧｲﾙの保存先に指定するﾌｫﾙﾀﾞをダブルクリックして下さい。", .wordWrap = true}},
    {Member<&TSaveForm::Button1>, nullptr, 3,
     {.left = 200, .top = 152, .width = 75, .height = 25, .text = "ＯＫ", .tabStop = true, .defaultButton = true}},
    {Member<&TSaveForm::Button2>, nullptr, 4,
     {.left = 296, .top = 152, .width = 75, .height = 25, .text = "ｷｬﾝｾﾙ", .tabStop = true}},
};
// clang-format on

}  // namespace

TSaveForm::TSaveForm() : TForm(kDesign) {
    CreateControls<TSaveForm>(*this, kLayout);
    DriveComboBox1.SetDirList(DirectoryListBox1);
    DirectoryListBox1.OnChange = [this] { DirectoryListBox1Change(); };
    Button1.OnClick = [this] { SetModalResult(mrOk); };
    Button2.OnClick = [this] { SetModalResult(mrCancel); };
}

// Not a handler of the dialog's own: the lists are filled at the first
// showing and keep their contents afterwards.
void TSaveForm::FormShow() {
    if (filled_) return;
    DriveComboBox1.Fill();
    DirectoryListBox1.Fill();
    filled_ = true;
}

void TSaveForm::DirectoryListBox1Change() { Edit1.SetText(DirectoryListBox1.Directory()); }

void CreateSaveForm() { Instance() = std::make_unique<TSaveForm>(); }

TSaveForm& SaveForm() { return *Instance(); }

void FreeSaveForm() { Instance().reset(); }

}  // namespace tovaki
