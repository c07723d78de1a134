#include "ui/settei.h"

#include <memory>
#include <string>

#include "base/code_page.h"
#include "base/mbcs.h"
#include "platform/controls_layout.h"
#include "platform/message_dialog.h"
#include "settings/settings.h"
#include "ui/save_form.h"
#include "ui/shell_verb.h"

namespace tovaki {
namespace {

// The dialog's own copy of the settings: filled by FormCreate, read by
// FormShow. OK writes what the controls hold, never this copy.
TConversionSettings dialogSettings;

std::unique_ptr<TSettei>& Instance() {
    static std::unique_ptr<TSettei> settei;
    return settei;
}

constexpr FormDesign kDesign{"Tovakiの設定", 603, 380};

using Row = ControlRow<TSettei>;
constexpr auto kForm = nullptr;
constexpr auto kGroupBox1 = &Member<&TSettei::GroupBox1>;
constexpr auto kGroupBox2 = &Member<&TSettei::GroupBox2>;
constexpr auto kGroupBox3 = &Member<&TSettei::GroupBox3>;

// The layout in design pixels, positions relative to the parent.
// clang-format off
const Row kLayout[] = {
    {Member<&TSettei::Image1>, kForm, kNoTab, {.left = 0, .top = 0, .width = 603, .height = 380, .visible = false}},
    {Member<&TSettei::GroupBox1>, kForm, 0,
     {.left = 24, .top = 16, .width = 553, .height = 65, .text = "JPEG の圧縮率 (1...100)"}},
    {Member<&TSettei::TrackBar1>, kGroupBox1, 0,
     {.left = 8, .top = 16, .width = 457, .height = 45, .tabStop = true, .minimum = 1, .maximum = 100,
      .position = 50, .frequency = 1, .lineSize = 1, .pageSize = 2}},
    {Member<&TSettei::Edit1>, kGroupBox1, 1,
     {.left = 472, .top = 20, .width = 49, .height = 23, .text = "50", .tabStop = true, .readOnly = true}},
    {Member<&TSettei::GroupBox2>, kForm, 1,
     {.left = 24, .top = 96, .width = 553, .height = 81, .text = "作成したJPEGファイルの保存先"}},
    {Member<&TSettei::RadioButton1>, kGroupBox2, 0,
     {.left = 16, .top = 24, .width = 281, .height = 17, .text = "元のBMPファイルと同じディレクトリ",
      .tabStop = true, .checked = true}},
    {Member<&TSettei::RadioButton2>, kGroupBox2, 1,
     {.left = 16, .top = 53, .width = 137, .height = 17, .text = "別のディレクトリ", .tabStop = true}},
    {Member<&TSettei::Edit2>, kGroupBox2, 2, {.left = 152, .top = 48, .width = 289, .height = 23, .tabStop = true}},
    {Member<&TSettei::Button1>, kGroupBox2, 3,
     {.left = 464, .top = 48, .width = 75, .height = 25, .text = "参照", .tabStop = true}},
    {Member<&TSettei::GroupBox3>, kForm, 2,
     {.left = 24, .top = 192, .width = 553, .height = 121, .text = "変換後の処理"}},
    {Member<&TSettei::CheckBox1>, kGroupBox3, 0,
     {.left = 16, .top = 24, .width = 273, .height = 17, .text = "変換後、以下のソフトウェアで開く",
      .tabStop = true}},
    {Member<&TSettei::Edit3>, kGroupBox3, 1, {.left = 152, .top = 48, .width = 289, .height = 23, .tabStop = true}},
    {Member<&TSettei::Button2>, kGroupBox3, 2,
     {.left = 464, .top = 48, .width = 75, .height = 25, .text = "参照", .tabStop = true}},
    {Member<&TSettei::CheckBox2>, kGroupBox3, 3,
     {.left = 16, .top = 88, .width = 241, .height = 17, .text = "元のBMPファイルは削除する", .tabStop = true}},
    {Member<&TSettei::Button3>, kForm, 3,
     {.left = 208, .top = 336, .width = 75, .height = 25, .text = "ＯＫ", .tabStop = true, .defaultButton = true}},
    {Member<&TSettei::Button4>, kForm, 4,
     {.left = 304, .top = 336, .width = 75, .height = 25, .text = "ｷｬﾝｾﾙ", .tabStop = true}},
    {Member<&TSettei::Label1>, kGroupBox1, kNoTab, {.left = 528, .top = 24, .width = 8, .height = 15, .text = "%"}},
};
// clang-format on

}  // namespace

TSettei::TSettei() : TForm(kDesign) {
    CreateControls<TSettei>(*this, kLayout);
    OpenDialog1.Filter = "実行ﾌｧｲﾙ(*.exe)|*.exe";
    OpenDialog1.DefaultExt = "exe";

    TrackBar1.OnChange = [this] { TrackBar1Change(); };
    RadioButton1.OnClick = [this] { RadioButton1Click(); };
    RadioButton1.OnEnter = [this] { RadioButton1Click(); };
    Button1.OnClick = [this] { Button1Click(); };
    CheckBox1.OnClick = [this] { CheckBox1Click(); };
    CheckBox1.OnEnter = [this] { CheckBox1Click(); };
    Button2.OnClick = [this] { Button2Click(); };
    Button3.OnClick = [this] { Button3Click(); };
    Button4.OnClick = [this] { Button4Click(); };
    FormCreate();
}

void TSettei::FormCreate() { dialogSettings = LoadSettings(); }

// The states are set before the edit boxes are filled, so that the click
// handlers they raise cannot empty what is shown.
void TSettei::FormShow() {
    TrackBar1.SetPosition(dialogSettings.Percent);
    Edit1.SetText(std::to_string(TrackBar1.Position()));
    RadioButton1.SetChecked(dialogSettings.SaveTo.empty());
    RadioButton2.SetChecked(!dialogSettings.SaveTo.empty());
    if (EndsWithChar(dialogSettings.SaveTo, '\\')) dialogSettings.SaveTo.pop_back();
    Edit2.SetText(dialogSettings.SaveTo);
    CheckBox1.SetChecked(!dialogSettings.OpenWith.empty());
    Edit3.SetText(dialogSettings.OpenWith);
    CheckBox2.SetChecked(dialogSettings.DeleteOriginal);
}

void TSettei::TrackBar1Change() { Edit1.SetText(std::to_string(TrackBar1.Position())); }

void TSettei::RadioButton1Click() {
    if (RadioButton1.Checked()) Edit2.SetText("");
}

void TSettei::CheckBox1Click() {
    if (!CheckBox1.Checked()) Edit3.SetText("");
}

// A folder chosen here is where JPEGs go: the dialog says so at once.
void TSettei::Button1Click() {
    if (SaveForm().ShowModal() != mrOk) return;
    RadioButton2.SetChecked(true);
    Edit2.SetText(SaveForm().Edit1.Text());
}

void TSettei::Button2Click() {
    if (OpenDialog1.Execute(Handle())) Edit3.SetText(OpenDialog1.FileName);
}

namespace {

// A name the settings file can keep as it is: code page 932 holds every
// character, and none is a wildcard, which no file name has (a "?" is what
// the system leaves where a character was lost).
bool IsStorableName(const std::wstring& name) {
    return ToCodePage932(name) && name.find_first_of(L"?*") == std::wstring::npos;
}

}  // namespace

void TSettei::Button3Click() {
    if (RadioButton2.Checked() && Edit2.Text().empty()) {
        ShowMessage("作成したJPEGファイルの保存先が指定されていません");
        Edit2.SetFocus();
        return;
    }
    if (CheckBox1.Checked() && Edit3.Text().empty()) {
        ShowMessage("変換後に開くソフトウェアが指定されていません");
        Edit3.SetFocus();
        return;
    }
    // Tovaki.ini keeps both in code page 932: a name it cannot hold would be
    // stored as another name.
    if (!IsStorableName(Edit2.WideText())) {
        ShowMessage("作成したJPEGファイルの保存先に使えない文字が含まれています");
        Edit2.SetFocus();
        return;
    }
    if (CheckBox1.Checked() && !IsStorableName(Edit3.WideText())) {
        ShowMessage("変換後に開くソフトウェアの名前に使えない文字が含まれています");
        Edit3.SetFocus();
        return;
    }
    TConversionSettings settings;
    // The folder as shown, with one "\" added whatever it ends with.
    const std::string folder = *ToCodePage932(Edit2.WideText());
    settings.SaveTo = folder.empty() ? std::string() : folder + "\\";
    settings.OpenWith = CheckBox1.Checked() ? *ToCodePage932(Edit3.WideText()) : std::string();
    settings.DeleteOriginal = CheckBox2.Checked();
    settings.Percent = TrackBar1.Position();
    // An error from either leaves the dialog open as it is.
    SaveSettings(settings);
    RegisterShellVerb();
    Close();
}

void TSettei::Button4Click() { Close(); }

void CreateSettei() { Instance() = std::make_unique<TSettei>(); }

TSettei& Settei() { return *Instance(); }

void FreeSettei() { Instance().reset(); }

}  // namespace tovaki
