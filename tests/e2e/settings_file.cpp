#include "settings_file.h"

#include <windows.h>

#include <stdexcept>

namespace tovaki::e2e {
namespace {

constexpr char kFileName[] = "Tovaki.ini";

void Remove() {
    DeleteFileA(SettingsFile::Path().c_str());
    // Forget any copy the system keeps of the file in this process.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, kFileName);
}

}  // namespace

SettingsFile::SettingsFile() { Remove(); }

SettingsFile::~SettingsFile() { Remove(); }

void SettingsFile::Write(IniKey key, const std::string& value) const {
    if (!WritePrivateProfileStringA(key.section, key.key, value.c_str(), kFileName)) {
        throw std::runtime_error(std::string("cannot write ") + key.section + "/" + key.key + " to " + Path());
    }
    // On disk now: the program reads the file in a process of its own.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, kFileName);
}

std::string SettingsFile::Path() {
    char folder[MAX_PATH];
    UINT length = GetWindowsDirectoryA(folder, sizeof folder);
    return std::string(folder, length) + "\\" + kFileName;
}

}  // namespace tovaki::e2e
