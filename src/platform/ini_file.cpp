/*
 * Reads and writes single values of one INI file through the system's private-profile functions.
 * Integers and booleans pass through ReadString and WriteString, so every value is stored as text,
 * and every write goes through the writer given at construction.
 */
#include "platform/ini_file.h"

#include "base/errors.h"
#include "base/profile_int.h"

namespace tovaki {

std::string TIniFile::ReadString(const char* section, const char* key, const std::string& fallback) const {
    char buffer[1024];
    DWORD length =
        GetPrivateProfileStringA(section, key, fallback.c_str(), buffer, sizeof buffer, fileName_.c_str());
    // The returned length counts the bytes copied without the terminator, so a cut value ends at
    // 1023 bytes.
    return std::string(buffer, length);
}

std::int32_t TIniFile::ReadInteger(const char* section, const char* key, std::int32_t fallback) const {
    // A missing key and an empty value read alike.
    return ProfileIntOr(ReadString(section, key, ""), fallback);
}

bool TIniFile::ReadBool(const char* section, const char* key, bool fallback) const {
    // The fallback goes in as 1 or 0, and any nonzero result reads as true.
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void TIniFile::WriteString(const char* section, const char* key, const std::string& value) {
    // An empty text is written as an empty value, never as a removal.
    if (!writer_(section, key, value.c_str(), fileName_.c_str())) {
        throw Exception(fileName_ + " に書き込めません");
    }
}

void TIniFile::WriteInteger(const char* section, const char* key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const char* section, const char* key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

}  // namespace tovaki
