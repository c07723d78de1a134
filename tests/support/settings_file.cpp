#include "settings_file.h"

#include <windows.h>

#include <stdexcept>
#include <vector>

#include "files.h"

namespace tovaki::test {
namespace {

constexpr char kFileName[] = "Tovaki.ini";

// Writes out and forgets any copy the system keeps of the file in this
// process, so that the next read sees the disk.
void Flush() { WritePrivateProfileStringA(nullptr, nullptr, nullptr, kFileName); }

}  // namespace

SettingsFile::SettingsFile() { Remove(); }

SettingsFile::~SettingsFile() { Remove(); }

void SettingsFile::Write(IniKey key, const std::string& value) const {
    if (!WritePrivateProfileStringA(key.section, key.key, value.c_str(), kFileName)) {
        throw std::runtime_error(std::string("cannot write ") + key.section + "/" + key.key + " to " +
                                 Path());
    }
    Flush();
}

void SettingsFile::WriteText(const std::string& text) const {
    Flush();
    WriteFileBytes(Path(), std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::string SettingsFile::Read(IniKey key) const {
    char value[4096] = {};
    GetPrivateProfileStringA(key.section, key.key, "(none)", value, sizeof value, kFileName);
    return value;
}

std::string SettingsFile::Text() const { return ReadFileText(Path()); }

bool SettingsFile::Exists() const { return GetFileAttributesA(Path().c_str()) != INVALID_FILE_ATTRIBUTES; }

void SettingsFile::Remove() const {
    Flush();
    DeleteFileA(Path().c_str());
    RemoveDirectoryA(Path().c_str());
    // A copy the system kept outlives the file it came from.
    Flush();
}

std::string SettingsFile::Path() {
    char folder[MAX_PATH];
    UINT length = GetWindowsDirectoryA(folder, sizeof folder);
    return std::string(folder, length) + "\\" + kFileName;
}

}  // namespace tovaki::test
