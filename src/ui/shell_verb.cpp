#include "ui/shell_verb.h"

#include <cstddef>

#include "base/errors.h"
#include "platform/registry.h"

namespace tovaki {

namespace {

// What .bmp is given when it names no file class yet.
constexpr char kDefaultClass[] = "bmpfile";
constexpr char kDefaultClassName[] = "ビットマップファイル";

constexpr char kVerbKey[] = "\\shell\\Tovaki";
constexpr char kCommandKey[] = "\\shell\\Tovaki\\command";
constexpr char kMenuText[] = "JPEGに変換(&J)";

std::wstring Command(const std::wstring& programPath) { return L"\"" + programPath + L"\" \"%1\""; }

std::string ReadDefault(Registry& registry, const std::string& key) {
    registry.OpenKey(key, true);
    std::string text = registry.ReadString("");
    registry.CloseKey();
    return text;
}

// A refused open leaves no key open, so the write raises the error.
template <typename Text>
void WriteDefault(Registry& registry, const std::string& key, const Text& text) {
    registry.OpenKey(key, true);
    registry.WriteString("", text);
    registry.CloseKey();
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
    // Leaving by an error closes the open key with the accessor.
    Registry registry(HKEY_CLASSES_ROOT);

    // The class is settled before any verb key is written.
    std::string fileClass = ReadDefault(registry, ".bmp");
    if (fileClass.empty()) {
        fileClass = kDefaultClass;
        WriteDefault(registry, ".bmp", fileClass);
        WriteDefault(registry, fileClass, kDefaultClassName);
    }

    // No trimming or checking of the class text: it is the start of the path.
    WriteDefault(registry, fileClass + kVerbKey, kMenuText);
    WriteDefault(registry, fileClass + kCommandKey, Command(programPath.Native()));
}

}  // namespace tovaki
