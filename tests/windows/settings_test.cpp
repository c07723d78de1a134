// The settings file in the Windows folder of the test prefix, read and
// written through the system's private-profile functions.
#include "settings/settings.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "platform/ini_file.h"
#include "support/case_name.h"
#include "support/settings_file.h"

namespace tovaki::test {
namespace {

// file_ is the test's handle on the settings file that LoadSettings and SaveSettings find for
// themselves; every check of what was written goes through it.
class SettingsFileTest : public testing::Test {
protected:
    SettingsFile file_;
};

TEST_F(SettingsFileTest, NoFileGivesDefaultsAndCreatesNothing) {
    // Loading only reads: with no file each field takes its default, and Exists is still false
    // afterwards.
    TConversionSettings settings = LoadSettings();
    EXPECT_EQ(settings.Percent, 50);
    EXPECT_EQ(settings.SaveTo, "");
    EXPECT_EQ(settings.OpenWith, "");
    EXPECT_FALSE(settings.DeleteOriginal);
    EXPECT_FALSE(file_.Exists());
}

TEST_F(SettingsFileTest, SavesEveryKeyAsTextAndReadsItBack) {
    // The folder ends in two backslashes and holds double-byte text, so the checks below show
    // SaveTo written and read back exactly as given, with nothing added or removed.
    TConversionSettings saved{7, "D:\\写真一覧表\\\\", "C:\\Program Files\\ソフト\\view.exe", true};
    SaveSettings(saved);

    EXPECT_EQ(file_.Read(kPercent), "7");
    EXPECT_EQ(file_.Read(kSaveTo), "D:\\写真一覧表\\\\");
    EXPECT_EQ(file_.Read(kOpenWith), "C:\\Program Files\\ソフト\\view.exe");
    EXPECT_EQ(file_.Read(kDeleteOriginal), "1");
    // The Japanese text reaches the file as its Shift-JIS bytes.
    EXPECT_NE(file_.Text().find("\x83\x5C\x83\x74\x83\x67"), std::string::npos);

    TConversionSettings loaded = LoadSettings();
    EXPECT_EQ(loaded.Percent, 7);
    EXPECT_EQ(loaded.SaveTo, saved.SaveTo);
    EXPECT_EQ(loaded.OpenWith, saved.OpenWith);
    EXPECT_TRUE(loaded.DeleteOriginal);
}

TEST_F(SettingsFileTest, EmptyTextsStayAsEmptyValues) {
    // The lowest int is spelled -2147483647 - 1 so the expression stays an int throughout; it must
    // be written as a sign and ten digits and load back unchanged.
    SaveSettings({-2147483647 - 1, "", "", false});
    EXPECT_EQ(file_.Read(kSaveTo), "");
    EXPECT_EQ(file_.Read(kOpenWith), "");
    EXPECT_EQ(file_.Read(kDeleteOriginal), "0");
    EXPECT_EQ(file_.Read(kPercent), "-2147483648");
    EXPECT_EQ(LoadSettings().Percent, -2147483647 - 1);
}

TEST_F(SettingsFileTest, HandEditedValuesFollowTheIntegerRules) {
    // A "0x" prefix is accepted, so "0x1E" loads as 30; is=-1 is non-zero and so loads as true.
    file_.WriteText("[compression]\r\npercent=0x1E\r\n[filesave]\r\nto=D:\\out\r\n[filedelete]\r\nis=-1\r\n");
    TConversionSettings settings = LoadSettings();
    EXPECT_EQ(settings.Percent, 30);
    EXPECT_EQ(settings.SaveTo, "D:\\out");  // nothing adds the missing "\"
    EXPECT_TRUE(settings.DeleteOriginal);

    // Characters after the digits ("75%") or no digits at all ("yes") send the whole value back to
    // its default, 50 and false.
    file_.WriteText("[compression]\r\npercent=75%\r\n[filedelete]\r\nis=yes\r\n");
    settings = LoadSettings();
    EXPECT_EQ(settings.Percent, 50);
    EXPECT_FALSE(settings.DeleteOriginal);

    // An empty value is no number either, so Percent falls back to 50.
    file_.WriteText("[compression]\r\npercent=\r\n");
    EXPECT_EQ(LoadSettings().Percent, 50);
}

TEST_F(SettingsFileTest, LongValuesAreCutTo1023Bytes) {
    // The stored value is 3 + 1500 = 1503 bytes; only its first 1023 come back.
    const std::string longFolder = "C:\\" + std::string(1500, 'a');
    file_.WriteText("[filesave]\r\nto=" + longFolder + "\r\n");
    EXPECT_EQ(LoadSettings().SaveTo, longFolder.substr(0, 1023));
}

// Stands in for the system's writer: lets a number of writes through, then
// refuses.
int writesAllowed = 0;
BOOL WINAPI RefusingWriter(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    // Counts down on each call: with writesAllowed at 2, the first two calls reach
    // WritePrivateProfileStringA and the third and later ones return FALSE.
    if (writesAllowed-- <= 0) return FALSE;
    return WritePrivateProfileStringA(section, key, value, file);
}

struct RefusalCase {
    const char* name;
    int writesAllowed;
    // With "Third", percent and to carry the new values while with and is keep the old ones, which
    // shows the order of the writes and that SaveSettings stops at the first refusal.
    std::vector<const char*> expected;  // percent, to, with, is afterwards
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusedWriteTest : public SettingsFileTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedWriteTest, KeysBeforeStayWrittenAndKeysAfterUntouched) {
    file_.WriteText(
        "[compression]\r\npercent=10\r\n[filesave]\r\nto=old\\\r\n[fileopen]\r\nwith=old.exe\r\n"
        "[filedelete]\r\nis=0\r\n");
    // The same file name, but with RefusingWriter in place of the system's writer; SaveSettings
    // takes it as its second argument.
    TIniFile file("Tovaki.ini", RefusingWriter);
    writesAllowed = GetParam().writesAllowed;
    try {
        SaveSettings({90, "new\\", "new.exe", true}, file);
        // Reached only when SaveSettings returned without throwing.
        FAIL() << "the refused write went unnoticed";
    } catch (const Exception& error) {
        // The error is of the base Exception class itself, not of a class derived from it.
        EXPECT_STREQ(error.ClassName(), "Exception");
        EXPECT_EQ(error.Message(), "Tovaki.ini に書き込めません");
    }
    const std::vector<std::string> after{file_.Read(kPercent), file_.Read(kSaveTo), file_.Read(kOpenWith),
                                         file_.Read(kDeleteOriginal)};
    EXPECT_EQ(after, std::vector<std::string>(GetParam().expected.begin(), GetParam().expected.end()));
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedWriteTest,
                         testing::ValuesIn(std::vector<RefusalCase>{
                             {"First", 0, {"10", "old\\", "old.exe", "0"}},
                             {"Third", 2, {"90", "new\\", "old.exe", "0"}},
                         }),
                         CaseName());

TEST_F(SettingsFileTest, AFolderInTheFilesPlaceRefusesTheFirstWrite) {
    // A directory at the file's path makes the very first write fail.
    ASSERT_TRUE(CreateDirectoryA(SettingsFile::Path().c_str(), nullptr));
    try {
        SaveSettings({90, "", "", false});
        FAIL() << "the refused write went unnoticed";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(),
                  "Tovaki.ini \x82\xC9\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1");
    }
}

}  // namespace
}  // namespace tovaki::test
