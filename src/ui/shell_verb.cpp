#include "ui/shell_verb.h"

#include <shlobj.h>

#include <cstddef>
#include <utility>

#include "base/errors.h"
#include "platform/registry.h"
#include "platform/system_library.h"

namespace tovaki {

namespace {

// What .bmp is given when it names no file class yet.
constexpr char kDefaultClass[] = "bmpfile";
constexpr char kDefaultClassName[] = "ビットマップファイル";

constexpr char kVerbKey[] = "\\shell\\Tovaki";
constexpr char kCommandKey[] = "\\shell\\Tovaki\\command";
constexpr char kMenuText[] = "JPEGに変換(&J)";

std::wstring Command(const std::wstring& programPath) { return L"\"" + programPath + L"\" \"%1\""; }

// Read only, as a standard user may: a key this user cannot write still
// names its class.
std::string ReadDefault(Registry& registry, const std::string& key) {
    registry.OpenKeyForReading(key);
    std::string text = registry.ReadString("");
    registry.CloseKey();
    return text;
}

// Where the keys go: the machine's classes as HKEY_CLASSES_ROOT shows them,
// or this user's own, HKEY_CURRENT_USER\Software\Classes.
class Classes {
public:
    Classes(HKEY root, std::string prefix) : registry_(root), prefix_(std::move(prefix)) {}

    // False, with nothing raised, when the key may not be written for want
    // of rights; any other refusal raises as the write always has.
    template <typename Text>
    bool WriteDefault(const std::string& key, const Text& text) {
        if (!registry_.OpenKey(prefix_ + key, true) && registry_.LastOpenStatus() == ERROR_ACCESS_DENIED)
            return false;
        // A refused open leaves no key open, so the write raises the error.
        registry_.WriteString("", text);
        registry_.CloseKey();
        return true;
    }

private:
    Registry registry_;
    std::string prefix_;
};

// The keys in their fixed order; false when a write is denied for want of
// rights (what was written before it stays).
bool WriteVerb(Classes& classes, const std::string& fileClass, bool setClass, const std::wstring& command) {
    if (setClass && (!classes.WriteDefault(".bmp", fileClass) ||
                     !classes.WriteDefault(fileClass, std::string(kDefaultClassName))))
        return false;
    // No trimming or checking of the class text: it is the start of the path.
    return classes.WriteDefault(fileClass + kVerbKey, std::string(kMenuText)) &&
           classes.WriteDefault(fileClass + kCommandKey, command);
}

}  // namespace

std::wstring ProgramPath(HMODULE module) {
    // Enough for the longest path the system has: 32767 characters.
    constexpr std::size_t kLongest = 0x8000;
    std::wstring path(MAX_PATH + 1, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) throw EWin32Error(GetLastError());
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        if (path.size() > kLongest) throw EWin32Error(ERROR_INSUFFICIENT_BUFFER);
        path.resize(path.size() * 2);
    }
}

void RegisterShellVerb() { RegisterShellVerbFor(ProgramPath()); }

void RegisterShellVerbFor(const FilePath& programPath) {
    // The class is settled before any verb key is written.
    std::string fileClass;
    {
        Registry registry(HKEY_CLASSES_ROOT);
        fileClass = ReadDefault(registry, ".bmp");
    }
    const bool setClass = fileClass.empty();
    if (setClass) fileClass = kDefaultClass;

    // Keys new under HKEY_CLASSES_ROOT land in the machine's half, which a
    // standard user of today's Windows may not write; the user's own half
    // then takes the same keys, and HKEY_CLASSES_ROOT shows them the same.
    const std::wstring command = Command(programPath.Native());
    Classes machine(HKEY_CLASSES_ROOT, "");
    if (!WriteVerb(machine, fileClass, setClass, command)) {
        Classes user(HKEY_CURRENT_USER, "Software\\Classes\\");
        if (!WriteVerb(user, fileClass, setClass, command))
            throw ERegistryException(std::string("'' の設定に失敗しました"));
    }
    // The context menu shows the verb at once.
    static const auto changeNotify =
        SystemFunction<decltype(SHChangeNotify)>(L"shell32.dll", "SHChangeNotify");
    if (changeNotify) changeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

}  // namespace tovaki
