// The settings dialog's OK when the registry refuses the verb: the settings
// are already in Tovaki.ini, the refusal is reported, and the dialog stays
// open for another try.
#include "ui/settei.h"

#include <gtest/gtest.h>

#include <functional>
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

const std::string kLongClass(300, 'R');
const std::string kVolatileClass = "TovakiTest.SetteiVolatile";

void BmpClass(const std::string& fileClass) {
    SetRawValue(HKEY_CLASSES_ROOT, ".bmp", "", REG_SZ, fileClass + '\0');
}

// Refusals that are no want of rights, so the user's own classes are no way
// out either.
struct RefusalCase {
    const char* name;
    std::function<void()> arrange;
    std::string fileClass;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

const RefusalCase kRefusalCases[] = {
    // A key name is at most 255 characters long.
    {"ClassNameTooLong", [] { BmpClass(kLongClass); }, kLongClass},
    // A volatile key takes no lasting subkey.
    {"VolatileClassKey",
     [] {
         BmpClass(kVolatileClass);
         SetRawValue(HKEY_CLASSES_ROOT, kVolatileClass, "", REG_SZ, {"v\0", 2}, REG_OPTION_VOLATILE);
     },
     kVolatileClass},
};

class SetteiRegistryTest : public ::testing::TestWithParam<RefusalCase> {
protected:
    void TearDown() override {
        FreeSaveForm();
        FreeSettei();
    }

    SettingsFile settings_;
    ScopedKeys keys_{HKEY_CLASSES_ROOT, {".bmp", "bmpfile", kVolatileClass}};
};

TEST_P(SetteiRegistryTest, OkWritesTheSettingsReportsTheRefusalAndStaysOpen) {
    GetParam().arrange();
    const std::string userVerb = "Software\\Classes\\" + GetParam().fileClass + "\\shell\\Tovaki";
    const bool userVerbBefore = KeyExists(HKEY_CURRENT_USER, userVerb);
    settings_.Write(kPercent, "75");
    CreateSettei();
    CreateSaveForm();
    // What FormCreate read is all the dialog knows: the file goes.
    settings_.Remove();
    TSettei& form = Settei();
    form.Show();
    Pump();
    form.RadioButton2.SetChecked(true);
    form.Edit2.SetText("D:\\out");
    form.CheckBox2.SetChecked(true);
    std::vector<std::string> shown;

    {
        ModalScript script({AnswerBox(shown)});
        PostMessageA(form.Button3.Handle(), BM_CLICK, 0, 0);
        EXPECT_TRUE(PumpUntil([&] { return script.Done(); }));
        Pump();
    }

    EXPECT_EQ(shown, std::vector<std::string>{"'' の設定に失敗しました."});
    EXPECT_EQ(settings_.Read(kPercent), "75");
    EXPECT_EQ(settings_.Read(kSaveTo), "D:\\out\\");
    EXPECT_EQ(settings_.Read(kOpenWith), "");
    EXPECT_EQ(settings_.Read(kDeleteOriginal), "1");
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.Edit2.Text(), "D:\\out");
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, GetParam().fileClass + "\\shell\\Tovaki\\command"));
    EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, userVerb), userVerbBefore);
    if (!userVerbBefore) RegDeleteTreeA(HKEY_CURRENT_USER, userVerb.c_str());
}

INSTANTIATE_TEST_SUITE_P(Refusals, SetteiRegistryTest, ::testing::ValuesIn(kRefusalCases), CaseName());

}  // namespace
}  // namespace tovaki::test
