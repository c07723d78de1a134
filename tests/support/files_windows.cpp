/*
 * Whole-file reads and writes through the Win32 ANSI file functions, each handle held in a
 * FileHandle for the length of the call. Check turns each failed call into std::runtime_error
 * naming the call, the path and GetLastError's code, and the two reads share one template for byte
 * vectors and strings.
 */
#include "files.h"

#include <windows.h>

#include <stdexcept>

#include "platform/win_handles.h"

namespace tovaki::test {
namespace {

void Check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what + ", error " + std::to_string(GetLastError()));
}

// Shared both ways: a program under test may still hold the file.
FileHandle OpenForReading(const std::string& path) {
    // OPEN_EXISTING makes a missing file fail rather than create an empty one.
    FileHandle file(NullIfInvalid(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
    Check(file.Valid(), "CreateFileA " + path);
    return file;
}

template <typename Bytes>
Bytes ReadWhole(const std::string& path) {
    FileHandle file = OpenForReading(path);
    // Sizes a zero-filled buffer from the low 32 bits of the file size; std::vector and
    // std::string both take a count and a fill value.
    Bytes bytes(static_cast<std::size_t>(GetFileSize(file.Get(), nullptr)), 0);
    DWORD read = 0;
    Check(ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr),
          "ReadFile " + path);
    // ReadFile may deliver fewer bytes than asked, so the buffer is cut to the count actually
    // read.
    bytes.resize(read);
    return bytes;
}

}  // namespace

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Share mode 0 keeps others out while writing, and CREATE_ALWAYS truncates an existing file to
    // the new contents.
    FileHandle file(NullIfInvalid(
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)));
    Check(file.Valid(), "CreateFileA " + path);
    DWORD written = 0;
    // A call that succeeds but writes fewer bytes than given still counts as a failure.
    Check(WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size(),
          "WriteFile " + path);
    // Closing is checked too, so an error reported at close is raised rather than lost.
    Check(file.Reset(), "CloseHandle " + path);
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    return ReadWhole<std::vector<std::uint8_t>>(path);
}

std::string ReadFileText(const std::string& path) { return ReadWhole<std::string>(path); }

bool FileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ShortPath(const std::string& path) {
    char buffer[MAX_PATH];
    DWORD length = GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
    // Zero means failure, and a result not below the buffer size is the size that would be needed,
    // so the short path did not fit.
    Check(length > 0 && length < sizeof buffer, "GetShortPathNameA " + path);
    return std::string(buffer, length);
}

}  // namespace tovaki::test
