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

std::string Command(const std::string& programPath) { return "\"" + programPath + "\" \"%1\""; }

std::string ReadDefault(Registry& registry, const std::string& key) {
    registry.OpenKey(key, true);
    std::string text = registry.ReadString("");
    registry.CloseKey();
    return text;
}

// A refused open leaves no key open, so the write raises the error.
void WriteDefault(Registry& registry, const std::string& key, const std::string& text) {
    registry.OpenKey(key, true);
    registry.WriteString("", text);
    registry.CloseKey();
}

}  // namespace

std::string ProgramPath(HMODULE module) {
    // Enough for the longest path the system has: 32767 characters of up to
    // two bytes each.
    constexpr std::size_t kLongest = 0x10000;
    std::string path(MAX_PATH + 1, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(module, path.data(), static_cast<DWORD>(path.size()));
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

void RegisterShellVerbFor(const std::string& programPath) {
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
    WriteDefault(registry, fileClass + kCommandKey, Command(programPath));
}

}  // namespace tovaki
