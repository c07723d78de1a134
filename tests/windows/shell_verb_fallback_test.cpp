// The verb for a user who may not write the machine's classes: the same keys
// go under HKEY_CURRENT_USER\Software\Classes. Wine 8 does not show those
// through HKEY_CLASSES_ROOT, so they are read where they were written.
#include "ui/shell_verb.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "platform/win_handles.h"
#include "support/case_name.h"
#include "test_registry_util.h"

namespace tovaki::test {
namespace {

using Lines = std::vector<std::string>;

const std::string kProgram = "C:\\Program Files\\x\\Tovaki.exe";
const std::string kCommand = std::string("\"C:\\Program Files\\x\\Tovaki.exe\" \"%1\"") + '\0';
const std::string kMenuText = std::string("JPEGに変換(&J)") + '\0';
const std::string kExistingClass = "TovakiTest.Picture";
constexpr char kUserClasses[] = "Software\\Classes";

Lines Sz(const std::string& path, const std::string& text) {
    return {path, ValueLine(path, "", REG_SZ, text + '\0')};
}

// The verb's keys under a class.
Lines VerbKeys(const std::string& fileClass) {
    const std::string verb = fileClass + "\\shell\\Tovaki";
    return {fileClass + "\\shell", verb, ValueLine(verb, "", REG_SZ, kMenuText), verb + "\\command",
            ValueLine(verb + "\\command", "", REG_SZ, kCommand)};
}

Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// This user's classes, removed before and after the test (the machine's
// are put back by ScopedKeys).
struct UserClassesRemoved {
    UserClassesRemoved() { Remove(); }
    ~UserClassesRemoved() { Remove(); }
    static void Remove() {
        for (const char* name : {".bmp", "bmpfile", "TovakiTest.Picture"})
            RegDeleteTreeA(HKEY_CURRENT_USER, (std::string(kUserClasses) + "\\" + name).c_str());
    }
};

Lines UserKeys(std::initializer_list<std::string> paths) {
    KeyHandle classes = OpenTestKey(HKEY_CURRENT_USER, kUserClasses);
    return classes ? Dump(classes.Get(), paths) : Lines{};
}

Lines MachineKeys(std::initializer_list<std::string> paths) { return Dump(HKEY_CLASSES_ROOT, paths); }

void MachineDefault(const std::string& key, const std::string& text) {
    SetRawValue(HKEY_CLASSES_ROOT, key, "", REG_SZ, text + '\0');
}

// How the machine's classes stand, which key of them may not be written,
// and what this user's classes hold afterwards.
struct FallbackCase {
    const char* name;
    std::function<void()> arrange;
    std::string readOnlyKey;
    std::string fileClass;
    Lines userKeys;
};

void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }

const FallbackCase kFallbackCases[] = {
    // .bmp names its class: only the verb goes to the user's half.
    {"BmpfileRefused",
     [] {
         MachineDefault(".bmp", "bmpfile");
         MachineDefault("bmpfile", "ビットマップファイル");
     },
     "bmpfile", "bmpfile", Join({{"bmpfile"}, VerbKeys("bmpfile")})},
    {"OtherClassRefused",
     [] {
         MachineDefault(".bmp", kExistingClass);
         MachineDefault(kExistingClass, "写真");
     },
     kExistingClass, kExistingClass, Join({{kExistingClass}, VerbKeys(kExistingClass)})},
    // .bmp names no class and may not be given one: the user's half takes
    // the class as well as the verb.
    {"BmpWithoutClassRefused",
     [] {
         SetRawValue(HKEY_CLASSES_ROOT, ".bmp", "Content Type", REG_SZ, {"image/bmp\0", 10});
     },
     ".bmp", "bmpfile",
     Join({Sz(".bmp", "bmpfile"), Sz("bmpfile", "ビットマップファイル"), VerbKeys("bmpfile")})},
};

class ShellVerbFallback : public ::testing::TestWithParam<FallbackCase> {
protected:
    ScopedKeys machine_{HKEY_CLASSES_ROOT, {".bmp", "bmpfile", kExistingClass}};
    UserClassesRemoved user_;
};

TEST_P(ShellVerbFallback, WritesTheUsersClassesAndLeavesTheMachinesAlone) {
    const FallbackCase& c = GetParam();
    c.arrange();
    const Lines machineBefore = MachineKeys({".bmp", c.fileClass});
    {
        ReadOnlyKey readOnly(HKEY_CLASSES_ROOT, c.readOnlyKey);
        RegisterShellVerbFor(kProgram);
    }
    EXPECT_EQ(UserKeys({".bmp", c.fileClass}), c.userKeys);
    EXPECT_EQ(MachineKeys({".bmp", c.fileClass}), machineBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShellVerbFallback, ::testing::ValuesIn(kFallbackCases), CaseName());

// Refused in both halves: the registration error, as without the fallback.
TEST_F(ShellVerbFallback, RefusedInTheUsersClassesTooRaisesTheError) {
    MachineDefault(".bmp", "bmpfile");
    MachineDefault("bmpfile", "ビットマップファイル");
    SetRawValue(HKEY_CURRENT_USER, std::string(kUserClasses) + "\\bmpfile", "", REG_SZ, {"mine\0", 5});
    const Lines machineBefore = MachineKeys({".bmp", "bmpfile"});
    {
        ReadOnlyKey machineClass(HKEY_CLASSES_ROOT, "bmpfile");
        ReadOnlyKey userClass(HKEY_CURRENT_USER, std::string(kUserClasses) + "\\bmpfile");
        EXPECT_EQ(RegistryErrorOf([] { RegisterShellVerbFor(kProgram); }), "'' の設定に失敗しました");
    }
    EXPECT_EQ(MachineKeys({".bmp", "bmpfile"}), machineBefore);
    EXPECT_EQ(UserKeys({"bmpfile"}), Sz("bmpfile", "mine"));
}

}  // namespace
}  // namespace tovaki::test
