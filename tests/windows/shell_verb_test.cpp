// The shell verb registration against the prefix's real HKEY_CLASSES_ROOT.
#include "ui/shell_verb.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "platform/win_handles.h"
#include "support/case_name.h"
#include "test_registry_util.h"

namespace tovaki::test {
namespace {

using Lines = std::vector<std::string>;

const std::string kProgram = "C:\\Program Files\\x\\Tovaki.exe";
// Expected REG_SZ data is compared as raw bytes, which include the terminating null, so each
// expected text carries its '\0'.
const std::string kCommand = std::string("\"C:\\Program Files\\x\\Tovaki.exe\" \"%1\"") + '\0';
// The explicit length 15 keeps the null at the end of the literal, which constructing from a plain
// pointer would stop before; the same 15 bytes are checked one by one in
// WritesTheShiftJisBytesOfItsTexts.
const std::string kMenuText = std::string("JPEGに変換(&J)\0", 15);
const std::string kExistingClass = "TovakiTest.Picture";
// The class name holds an environment-variable reference, so a REG_EXPAND_SZ default of .bmp can
// be shown to be used as written, never expanded.
const std::string kExpandClass = "%SystemDrive%TovakiTest";
// Both characters have 0x5C as their second byte.
const std::string kDoubleByteClass = "ソフト表示";
// 300 characters, more than a key name may have.
const std::string kLongClass(300, 'L');
const std::string kVolatileClass = "TovakiTest.Volatile";

// A key followed by the line for its default text value, in the order the expected dumps list
// them.
Lines Sz(const std::string& path, const std::string& text) {
    return {path, ValueLine(path, "", REG_SZ, text + '\0')};
}

// The two verb keys under a class, as every registration leaves them.
Lines VerbKeys(const std::string& fileClass) {
    const std::string verb = fileClass + "\\shell\\Tovaki";
    return {fileClass + "\\shell", verb, ValueLine(verb, "", REG_SZ, kMenuText), verb + "\\command",
            ValueLine(verb + "\\command", "", REG_SZ, kCommand)};
}

// Parts are concatenated in order, since a dump is compared as one ordered list.
Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Through the wide functions, which take paths longer than MAX_PATH.
bool FileExists(const std::string& ansiPath) {
    // No more wide characters are needed than the ANSI string has bytes; the resize then cuts the
    // buffer to the count actually converted.
    std::wstring wide(ansiPath.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_ACP, 0, ansiPath.data(), static_cast<int>(ansiPath.size()),
                                    wide.data(), static_cast<int>(wide.size())));
    // The "\\?\" prefix lifts GetFileAttributesW's MAX_PATH limit; it needs an absolute path, as
    // the command holds.
    return GetFileAttributesW((L"\\\\?\\" + wide).c_str()) != INVALID_FILE_ATTRIBUTES;
}

class ShellVerbTest : public ::testing::Test {
protected:
    // .bmp, bmpfile and the file class, each once.
    static Lines State(const std::string& fileClass) {
        // For bmpfile the class is already one of the two keys, so listing it again would repeat
        // its lines in the dump.
        return fileClass == "bmpfile" ? Dump(HKEY_CLASSES_ROOT, {".bmp", "bmpfile"})
                                      : Dump(HKEY_CLASSES_ROOT, {".bmp", "bmpfile", fileClass});
    }

    // Every key a test here may create or change, handed to ScopedKeys.
    ScopedKeys keys_{HKEY_CLASSES_ROOT,
                     {".bmp", "bmpfile", kExistingClass, kExpandClass, kDoubleByteClass, kVolatileClass}};
};

// How .bmp looks before, and what .bmp and the class look like after.
struct RegisterCase {
    const char* name;
    std::function<void()> arrange;
    std::string fileClass;
    Lines expected;
};

void PrintTo(const RegisterCase& c, std::ostream* os) { *os << c.name; }

void BmpDefault(DWORD type, const std::string& data) {
    SetRawValue(HKEY_CLASSES_ROOT, ".bmp", "", type, data);
}

const Lines kNewClass =
    Join({Sz(".bmp", "bmpfile"), Sz("bmpfile", "ビットマップファイル"), VerbKeys("bmpfile")});

const RegisterCase kRegisterCases[] = {
    {"NoBmpKey", [] {}, "bmpfile", kNewClass},
    {"NoDefaultValue",
     [] {
         // .bmp exists but has only a Content Type: the registration gives it bmpfile as its
         // default and keeps the Content Type value, which the dump lists after the default.
         SetRawValue(HKEY_CLASSES_ROOT, ".bmp", "Content Type", REG_SZ, {"image/bmp\0", 10});
     },
     "bmpfile",
     Join({Sz(".bmp", "bmpfile"),
           {ValueLine(".bmp", "Content Type", REG_SZ, {"image/bmp\0", 10})},
           Sz("bmpfile", "ビットマップファイル"),
           VerbKeys("bmpfile")})},
    {"EmptyClass",
     [] {
         // A default of a single null byte is an empty text and counts as no class, so the result
         // matches the case with no .bmp key at all.
         BmpDefault(REG_SZ, {"\0", 1});
     },
     "bmpfile", kNewClass},
    {"ExistingClass",
     [] {
         BmpDefault(REG_SZ, kExistingClass + '\0');
         // The class exists with its own description and a shell default of "open"; both stay, and
         // the verb goes under the existing shell key.
         SetRawValue(HKEY_CLASSES_ROOT, kExistingClass, "", REG_SZ, {"写真\0", 5});
         SetRawValue(HKEY_CLASSES_ROOT, kExistingClass + "\\shell", "", REG_SZ, {"open\0", 5});
     },
     kExistingClass,
     {".bmp", ValueLine(".bmp", "", REG_SZ, kExistingClass + '\0'), kExistingClass,
      ValueLine(kExistingClass, "", REG_SZ, {"写真\0", 5}), kExistingClass + "\\shell",
      ValueLine(kExistingClass + "\\shell", "", REG_SZ, {"open\0", 5}), kExistingClass + "\\shell\\Tovaki",
      ValueLine(kExistingClass + "\\shell\\Tovaki", "", REG_SZ, kMenuText),
      kExistingClass + "\\shell\\Tovaki\\command",
      ValueLine(kExistingClass + "\\shell\\Tovaki\\command", "", REG_SZ, kCommand)}},
    {"ClassKeyMissing", [] { BmpDefault(REG_SZ, kExistingClass + '\0'); }, kExistingClass,
     Join({Sz(".bmp", kExistingClass), {kExistingClass}, VerbKeys(kExistingClass)})},
    {"ExpandTextTakenUnexpanded", [] { BmpDefault(REG_EXPAND_SZ, kExpandClass + '\0'); }, kExpandClass,
     Join({{".bmp", ValueLine(".bmp", "", REG_EXPAND_SZ, kExpandClass + '\0')},
           {kExpandClass},
           VerbKeys(kExpandClass)})},
    {"DoubleByteClass", [] { BmpDefault(REG_SZ, kDoubleByteClass + '\0'); }, kDoubleByteClass,
     Join({Sz(".bmp", kDoubleByteClass), {kDoubleByteClass}, VerbKeys(kDoubleByteClass)})},
};

class ShellVerbRegister : public ShellVerbTest, public ::testing::WithParamInterface<RegisterCase> {};

// The arrange step runs before registering, and the dump is compared whole, so any extra key or
// value fails the case.
TEST_P(ShellVerbRegister, LeavesTheVerbUnderTheFileClass) {
    const RegisterCase& c = GetParam();
    c.arrange();
    RegisterShellVerbFor(kProgram);
    EXPECT_EQ(State(c.fileClass), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShellVerbRegister, ::testing::ValuesIn(kRegisterCases), CaseName());

TEST_F(ShellVerbTest, WritesTheShiftJisBytesOfItsTexts) {
    RegisterShellVerbFor(kProgram);
    // Written as escapes, the expected data does not depend on how this source file is encoded.
    EXPECT_EQ(
        Dump(HKEY_CLASSES_ROOT, {"bmpfile"}),
        (Lines{"bmpfile",
               ValueLine("bmpfile", "", REG_SZ,
                         {"\x83\x72\x83\x62\x83\x67\x83\x7D\x83\x62\x83\x76\x83\x74\x83\x40"
                          "\x83\x43\x83\x8B\0",
                          21}),
               "bmpfile\\shell", "bmpfile\\shell\\Tovaki",
               ValueLine("bmpfile\\shell\\Tovaki", "", REG_SZ, {"JPEG\x82\xC9\x95\xCF\x8A\xB7(&J)\0", 15}),
               "bmpfile\\shell\\Tovaki\\command",
               ValueLine("bmpfile\\shell\\Tovaki\\command", "", REG_SZ,
                         std::string("\"C:\\Program Files\\x\\Tovaki.exe\" \"%1\"") + '\0')}));
}

// The second registration over the first leaves the dump identical: no key is added or changed.
TEST_F(ShellVerbTest, RegisteringAgainChangesNothing) {
    RegisterShellVerbFor(kProgram);
    const Lines once = State("bmpfile");
    RegisterShellVerbFor(kProgram);
    EXPECT_EQ(State("bmpfile"), once);
}

TEST_F(ShellVerbTest, CommandNamesTheRunningProgram) {
    // With no argument the command names the running program, checked below as a quoted path
    // followed by the tail " \"%1\"".
    RegisterShellVerb();
    char data[4096] = {};
    // One byte short of the buffer, so the zero it was filled with still follows any value stored.
    DWORD size = sizeof data - 1;
    ASSERT_EQ(RegGetValueA(HKEY_CLASSES_ROOT, "bmpfile\\shell\\Tovaki\\command", nullptr, RRF_RT_REG_SZ,
                           nullptr, data, &size),
              ERROR_SUCCESS);
    const std::string command = data;
    const std::string tail = "\" \"%1\"";
    // Longer than the tail plus the opening quote, so the path in between has at least one
    // character.
    ASSERT_GT(command.size(), tail.size() + 1);
    ASSERT_EQ(command.front(), '"');
    ASSERT_EQ(command.substr(command.size() - tail.size()), tail);
    // For "\"C:\\t.exe\" \"%1\"", 15 characters long with a 6-character tail, this takes substr(1,
    // 8), which is C:\t.exe.
    const std::string path = command.substr(1, command.size() - tail.size() - 1);
    EXPECT_TRUE(FileExists(path)) << path;
    // This test program's own file name.
    EXPECT_TRUE(path.ends_with("tovaki_win_tests.exe")) << path;
}

// This test program's copy in a folder too deep for MAX_PATH bytes, loaded as
// an image, so that its module path is that long one.
class DeepCopy {
public:
    explicit DeepCopy(const std::vector<std::wstring>& names) {
        wchar_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, temp);
        // Folders carry the "\\?\" prefix so paths beyond MAX_PATH can be created; the temp path
        // ends in a backslash, hence no separator before the name.
        folders_.push_back(std::wstring(L"\\\\?\\") + temp + L"tovaki deep copy");
        for (const std::wstring& name : names) folders_.push_back(folders_.back() + L"\\" + name);
        // Folders are created one level at a time, outermost first, so each has its parent
        // already.
        for (const std::wstring& folder : folders_) CreateDirectoryW(folder.c_str(), nullptr);
        // 32768 wide characters is room for the longest extended-length path, so the module name
        // is not cut.
        std::wstring self(32768, L'\0');
        self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
        // If copying fails, module_ stays null and the test's ASSERT_NE reports it;
        // DONT_RESOLVE_DLL_REFERENCES maps the copy without loading its imports or calling its
        // entry point.
        if (CopyFileW(self.c_str(), Path().c_str(), FALSE))
            module_ = LoadLibraryExW(Path().c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    }
    // The destructor frees the module and deletes the folders, so a copy would do both twice.
    DeepCopy(const DeepCopy&) = delete;
    DeepCopy& operator=(const DeepCopy&) = delete;
    // The module is freed before its file is deleted, and folders go deepest first, since only an
    // empty folder can be removed.
    ~DeepCopy() {
        if (module_) FreeLibrary(module_);
        DeleteFileW(Path().c_str());
        for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder)
            RemoveDirectoryW(folder->c_str());
    }

    HMODULE Module() const { return module_; }

    // The path without the "\\?\" prefix: exactly, and in the ANSI code page.
    std::wstring WidePath() const { return Path().substr(4); }
    std::string AnsiPath() const {
        const std::wstring wide = WidePath();
        // Room for two bytes per character; the result is cut to the byte count
        // WideCharToMultiByte reports.
        std::string ansi(wide.size() * 2, '\0');
        ansi.resize(WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(),
                                        static_cast<int>(ansi.size()), nullptr, nullptr));
        return ansi;
    }

private:
    // The full prefixed path of the copy; WidePath drops its first four characters, the "\\?\"
    // prefix.
    std::wstring Path() const { return folders_.back() + L"\\tovaki_win_tests.exe"; }

    std::vector<std::wstring> folders_;
    HMODULE module_ = nullptr;
};

struct DeepCase {
    const char* name;
    std::vector<std::wstring> folders;
};

void PrintTo(const DeepCase& c, std::ostream* os) { *os << c.name; }

class ShellVerbProgramPath : public ::testing::TestWithParam<DeepCase> {};

TEST_P(ShellVerbProgramPath, IsReadWhole) {
    DeepCopy copy(GetParam().folders);
    ASSERT_NE(copy.Module(), nullptr);
    // Makes sure each case really passes MAX_PATH bytes in the ANSI code page, so ProgramPath is
    // shown to return the whole wide path, not a cut one.
    ASSERT_GT(copy.AnsiPath().size(), std::size_t{MAX_PATH});
    EXPECT_EQ(ProgramPath(copy.Module()), copy.WidePath());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShellVerbProgramPath,
    ::testing::Values(DeepCase{"MoreThanMaxPathCharacters",
                               {std::wstring(100, L'a'), std::wstring(100, L'b'), std::wstring(100, L'c')}},
                      // Fewer than MAX_PATH characters, but more than MAX_PATH bytes in
                      // code page 932.
                      DeepCase{"MoreThanMaxPathBytes", {std::wstring(80, L'写'), std::wstring(80, L'真')}}),
    CaseName());

// A default value of .bmp that is no text stops the registration before
// anything is written.
struct TypeCase {
    const char* name;
    DWORD type;
    std::string data;
};

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

class ShellVerbWrongType : public ShellVerbTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(ShellVerbWrongType, RaisesAndWritesNothing) {
    BmpDefault(GetParam().type, GetParam().data);
    // Taken after the wrong-typed default is in place, so "nothing written" means the dump is
    // identical to that state.
    const Lines before = State("bmpfile");
    EXPECT_EQ(RegistryErrorOf([] { RegisterShellVerbFor(kProgram); }), "'' のﾃﾞｰﾀ型が不正です");
    EXPECT_EQ(State("bmpfile"), before);
}

// Even a text list whose first item is a class name is refused, while REG_SZ and REG_EXPAND_SZ
// defaults are accepted in ShellVerbRegister.
INSTANTIATE_TEST_SUITE_P(Types, ShellVerbWrongType,
                         ::testing::Values(TypeCase{"Number", REG_DWORD, {"\x2A\0\0\0", 4}},
                                           TypeCase{"RawBytes", REG_BINARY, {"BM\0\x01", 4}},
                                           TypeCase{"TextList", REG_MULTI_SZ, {"bmpfile\0\0", 9}}),
                         CaseName());

// Keys the registry itself refuses to create: the write after the refused
// open reports it, and what was there stays.
struct RefusedCase {
    const char* name;
    std::function<void()> arrange;
    std::string fileClass;
    // Both cases below leave it empty.
    std::string readOnlyKey;  // none when empty
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class ShellVerbRefused : public ShellVerbTest, public ::testing::WithParamInterface<RefusedCase> {};

const RefusedCase kRefusedCases[] = {
    // A key name is at most 255 characters long.
    {"ClassNameTooLong", [] { BmpDefault(REG_SZ, kLongClass + '\0'); }, kLongClass, ""},
    // A volatile key takes no lasting subkey.
    {"VolatileClassKey",
     [] {
         BmpDefault(REG_SZ, kVolatileClass + '\0');
         SetRawValue(HKEY_CLASSES_ROOT, kVolatileClass, "", REG_SZ, {"v\0", 2}, REG_OPTION_VOLATILE);
     },
     kVolatileClass, ""},
};

TEST_P(ShellVerbRefused, RaisesTheWriteError) {
    GetParam().arrange();
    ReadOnlyKey readOnly(HKEY_CLASSES_ROOT, GetParam().readOnlyKey);
    // Taken after the arrange step, so the comparison shows that the failed registration changed
    // nothing under .bmp, bmpfile or the class.
    const Lines before = State(GetParam().fileClass);
    EXPECT_EQ(RegistryErrorOf([] { RegisterShellVerbFor(kProgram); }), "'' の設定に失敗しました");
    EXPECT_EQ(State(GetParam().fileClass), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShellVerbRefused, ::testing::ValuesIn(kRefusedCases), CaseName());

// A standard user may read .bmp but not write it: its class is still read,
// never taken as missing (which would give .bmp a class of ours), and the
// verb goes under it.
TEST_F(ShellVerbTest, BmpThatMayNotBeWrittenStillNamesItsClass) {
    BmpDefault(REG_SZ, kExistingClass + '\0');
    SetRawValue(HKEY_CLASSES_ROOT, kExistingClass, "", REG_SZ, {"写真\0", 5});
    {
        ReadOnlyKey readOnly(HKEY_CLASSES_ROOT, ".bmp");
        RegisterShellVerbFor(kProgram);
    }
    // The expected dump has no bmpfile key, so no class of ours was created, and .bmp still holds
    // its old default.
    EXPECT_EQ(State(kExistingClass),
              Join({Sz(".bmp", kExistingClass), Sz(kExistingClass, "写真"), VerbKeys(kExistingClass)}));
}

// The class is settled before the verb key is written, and the verb key
// before its command key; what was written before a refusal stays.
TEST_F(ShellVerbTest, WritesBeforeARefusalStay) {
    // A volatile verb key refuses the lasting command subkey, so the registration fails at that
    // last step.
    SetRawValue(HKEY_CLASSES_ROOT, "bmpfile\\shell\\Tovaki", "", REG_SZ, {"old\0", 4}, REG_OPTION_VOLATILE);
    EXPECT_EQ(RegistryErrorOf([] { RegisterShellVerbFor(kProgram); }), "'' の設定に失敗しました");
    // .bmp, bmpfile and the verb's menu text, which replaced "old", are all present; only the
    // command key is missing.
    EXPECT_EQ(
        State("bmpfile"),
        (Lines{".bmp", ValueLine(".bmp", "", REG_SZ, {"bmpfile\0", 8}), "bmpfile",
               ValueLine("bmpfile", "", REG_SZ, std::string("ビットマップファイル") + '\0'), "bmpfile\\shell",
               "bmpfile\\shell\\Tovaki", ValueLine("bmpfile\\shell\\Tovaki", "", REG_SZ, kMenuText)}));
}

}  // namespace
}  // namespace tovaki::test
