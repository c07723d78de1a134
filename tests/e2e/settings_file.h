// The program's settings file, C:\windows\Tovaki.ini in the prefix, as one
// test wants it: written through the system's profile functions under the
// bare name, as the program reads it, and removed at the end.
#pragma once

#include <string>

namespace tovaki::e2e {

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
    // Starts from no file, whatever an earlier run left behind.
    SettingsFile();
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Throws std::runtime_error when the system refuses the write.
    void Write(IniKey key, const std::string& value) const;

    static std::string Path();  // the file the bare name stands for
};

}  // namespace tovaki::e2e
