// An INI file of the Windows folder, read and written value by value through
// the system's private-profile functions. It holds nothing but the name.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace tovaki {

class TIniFile {
public:
    // The system's writer, or a stand-in that tests use to refuse a write.
    using Writer = BOOL(WINAPI*)(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

    explicit TIniFile(std::string fileName, Writer writer = WritePrivateProfileStringA)
        : fileName_(std::move(fileName)), writer_(writer) {}

    // At most 1023 bytes: a longer value comes back cut.
    std::string ReadString(const char* section, const char* key, const std::string& fallback) const;
    std::int32_t ReadInteger(const char* section, const char* key, std::int32_t fallback) const;
    bool ReadBool(const char* section, const char* key, bool fallback) const;

    // A refused write raises "<file name> に書き込めません".
    void WriteString(const char* section, const char* key, const std::string& value);
    void WriteInteger(const char* section, const char* key, std::int32_t value);
    void WriteBool(const char* section, const char* key, bool value);

private:
    std::string fileName_;
    Writer writer_;
};

}  // namespace tovaki
