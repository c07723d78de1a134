// The registry accessor against the real registry, in a scratch key of the
// current user.
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "base/errors.h"
#include "support/case_name.h"
#include "test_registry_util.h"

namespace tovaki::test {
namespace {

// Every RegistryTest works below this key of HKEY_CURRENT_USER, which the fixture hands to
// ScopedKeys.
const std::string kScratch = "Software\\Tovaki registry test";

// keys_ is declared before registry_, so it is built first and destroyed last, after the accessor
// is gone.
class RegistryTest : public ::testing::Test {
protected:
    ScopedKeys keys_{HKEY_CURRENT_USER, {kScratch}};
    Registry registry_{HKEY_CURRENT_USER};
};

// A default-built Registry works on HKEY_CLASSES_ROOT and has no key open until OpenKey succeeds.
TEST(RegistryDefaults, RootIsClassesRootAndNoKeyIsOpen) {
    Registry registry;
    EXPECT_EQ(registry.RootKey(), HKEY_CLASSES_ROOT);
    EXPECT_FALSE(registry.HasOpenKey());
}

// "c" opens below the open a\b key; a leading backslash starts again from the root key, and after
// CloseKey a plain path is taken from the root as well.
TEST_F(RegistryTest, PathsAreTakenFromTheOpenKeyUnlessTheyBeginWithABackslash) {
    ASSERT_TRUE(registry_.OpenKey(kScratch + "\\a\\b", true));
    ASSERT_TRUE(registry_.OpenKey("c", true));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kScratch + "\\a\\b\\c"));
    ASSERT_TRUE(registry_.OpenKey("\\" + kScratch + "\\d", true));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kScratch + "\\d"));
    registry_.CloseKey();
    ASSERT_TRUE(registry_.OpenKey(kScratch + "\\e", true));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kScratch + "\\e"));
}

// None of the three failed opens, whether missing without create, empty or a bare backslash,
// replaces the kept key: the later write lands in kept, and missing is not created there.
TEST_F(RegistryTest, FailedOpenKeepsThePreviousKeyOpen) {
    ASSERT_TRUE(registry_.OpenKey(kScratch + "\\kept", true));
    EXPECT_FALSE(registry_.OpenKey("missing", false));
    EXPECT_FALSE(registry_.OpenKey("", true));
    EXPECT_FALSE(registry_.OpenKey("\\", true));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kScratch + "\\kept\\missing"));
    registry_.WriteString("", "x");
    EXPECT_EQ(Dump(HKEY_CURRENT_USER, {kScratch + "\\kept"}),
              (std::vector<std::string>{kScratch + "\\kept",
                                        ValueLine(kScratch + "\\kept", "", REG_SZ, {"x\0", 2})}));
}

TEST_F(RegistryTest, OpenWithoutCreateFindsAnExistingKey) {
    // The braced string carries an explicit length of 2, so the stored data includes its
    // terminating null.
    SetRawValue(HKEY_CURRENT_USER, kScratch + "\\old", "", REG_SZ, {"v\0", 2});
    ASSERT_TRUE(registry_.OpenKey(kScratch + "\\old", false));
    EXPECT_EQ(registry_.ReadString(""), "v");
}

// What a stored value reads as: its text, or the error's message.
struct ReadCase {
    // type absent means nothing is written; data holds the raw bytes, with any nulls counted in
    // its length; text is expected when error is empty, otherwise the error message.
    const char* name;
    std::optional<DWORD> type;  // none: the value is missing
    std::string data;
    std::string text;
    std::string error;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class RegistryRead : public RegistryTest, public ::testing::WithParamInterface<ReadCase> {};

// REG_SZ and REG_EXPAND_SZ read up to the first null, or all the data if there is none, and the
// expand type is not expanded; empty data of any type reads as empty text; other types with data
// raise the data-type error.
const ReadCase kReadCases[] = {
    {"Missing", std::nullopt, "", "", ""},
    {"Text", REG_SZ, {"bmpfile\0", 8}, "bmpfile", ""},
    {"TextWithoutNull", REG_SZ, "bmpfile", "bmpfile", ""},
    {"TextCutAtFirstNull", REG_SZ, {"ab\0cd\0", 6}, "ab", ""},
    {"EmptyText", REG_SZ, {"\0", 1}, "", ""},
    {"NoData", REG_SZ, "", "", ""},
    {"NoDataOfAnyType", REG_BINARY, "", "", ""},
    {"DoubleByteWithBackslashTrail", REG_SZ, {"ソフト表\0", 9}, "ソフト表", ""},
    {"ExpandTextNotExpanded", REG_EXPAND_SZ, {"%SystemRoot%\0", 13}, "%SystemRoot%", ""},
    {"Number", REG_DWORD, {"\x01\0\0\0", 4}, "", "'' のﾃﾞｰﾀ型が不正です"},
    {"RawBytes", REG_BINARY, "ab", "", "'' のﾃﾞｰﾀ型が不正です"},
    {"TextList", REG_MULTI_SZ, {"a\0b\0\0", 5}, "", "'' のﾃﾞｰﾀ型が不正です"},
};

TEST_P(RegistryRead, DefaultValue) {
    const ReadCase& c = GetParam();
    // Missing rows write nothing, so the key is opened, with create, without a default value.
    if (c.type) SetRawValue(HKEY_CURRENT_USER, kScratch, "", *c.type, c.data);
    ASSERT_TRUE(registry_.OpenKey(kScratch, true));
    if (c.error.empty())
        EXPECT_EQ(registry_.ReadString(""), c.text);
    else
        EXPECT_EQ(RegistryErrorOf([&] { registry_.ReadString(""); }), c.error);
}

INSTANTIATE_TEST_SUITE_P(Cases, RegistryRead, ::testing::ValuesIn(kReadCases), CaseName());

// The message quotes the value name; writing after CloseKey fails with the setting message for the
// same name.
TEST_F(RegistryTest, TheErrorNamesTheValue) {
    SetRawValue(HKEY_CURRENT_USER, kScratch, "Count", REG_DWORD, {"\0\0\0\0", 4});
    ASSERT_TRUE(registry_.OpenKey(kScratch, true));
    EXPECT_EQ(RegistryErrorOf([&] { registry_.ReadString("Count"); }), "'Count' のﾃﾞｰﾀ型が不正です");
    registry_.CloseKey();
    EXPECT_EQ(RegistryErrorOf([&] { registry_.WriteString("Count", "x"); }), "'Count' の設定に失敗しました");
}

// With no key open, a read gives empty text instead of an error.
TEST_F(RegistryTest, ReadWithoutOpenKeyIsEmpty) { EXPECT_EQ(registry_.ReadString(""), ""); }

// Written text is stored as REG_SZ with its null: the empty string becomes 1 byte, and the ten
// double-byte characters become 20 bytes plus the null, 21.
TEST_F(RegistryTest, WriteStoresTextWithItsNull) {
    ASSERT_TRUE(registry_.OpenKey(kScratch, true));
    registry_.WriteString("", "ビットマップファイル");
    registry_.WriteString("Name", "");
    EXPECT_EQ(Dump(HKEY_CURRENT_USER, {kScratch}),
              (std::vector<std::string>{
                  kScratch,
                  ValueLine(kScratch, "", REG_SZ,
                            {"\x83\x72\x83\x62\x83\x67\x83\x7D\x83\x62\x83\x76\x83\x74\x83\x40"
                             "\x83\x43\x83\x8B\0",
                             21}),
                  ValueLine(kScratch, "Name", REG_SZ, {"\0", 1}),
              }));
}

// The write fails both before any open and after CloseKey, and the dump shows the key with no
// values at all.
TEST_F(RegistryTest, WriteWithoutOpenKeyFails) {
    EXPECT_EQ(RegistryErrorOf([&] { registry_.WriteString("", "x"); }), "'' の設定に失敗しました");
    ASSERT_TRUE(registry_.OpenKey(kScratch, true));
    registry_.CloseKey();
    EXPECT_FALSE(registry_.HasOpenKey());
    EXPECT_EQ(RegistryErrorOf([&] { registry_.WriteString("", "x"); }), "'' の設定に失敗しました");
    EXPECT_EQ(Dump(HKEY_CURRENT_USER, {kScratch}), std::vector<std::string>{kScratch});
}

// Compared as raw bytes, so the message must come out in this double-byte encoding and not any
// other.
TEST(RegistryMessages, AreShiftJisBytes) {
    Registry registry;
    EXPECT_EQ(RegistryErrorOf([&] { registry.WriteString("", "x"); }),
              "'' \x82\xCC\x90\xDD\x92\xE8\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5"
              "\x82\xBD");
}

}  // namespace
}  // namespace tovaki::test
