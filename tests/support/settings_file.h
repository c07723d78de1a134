// The program's settings file, Tovaki.ini in the Windows folder (C:\windows
// in the prefix), as one test wants it: no file at the start, whatever an
// earlier run left behind, and none at the end. Keys are written and read
// through the system's profile functions under the bare name, as the program
// does. Windows only.
#pragma once

#include <string>

namespace tovaki::test {

struct IniKey {
    const char* section;
    const char* key;
};

inline constexpr IniKey kPercent{"compression", "percent"};
inline constexpr IniKey kSaveTo{"filesave", "to"};
inline constexpr IniKey kOpenWith{"fileopen", "with"};
inline constexpr IniKey kDeleteOriginal{"filedelete", "is"};

class SettingsFile {
public:
    SettingsFile();
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // On disk when it returns, for a program that reads the file in a
    // process of its own. Throws std::runtime_error when the system refuses.
    void Write(IniKey key, const std::string& value) const;
    // The whole file as given, as a hand edit leaves it.
    void WriteText(const std::string& text) const;
    // The value as stored, or "(none)" for a missing key.
    std::string Read(IniKey key) const;
    std::string Text() const;  // the file's bytes
    bool Exists() const;       // a file, or anything else under its name
    // The file, or a folder in its place, and any copy the system keeps.
    void Remove() const;

    static std::string Path();  // the file the bare name stands for
};

}  // namespace tovaki::test
