/*
 * Makes and inspects the files and folders the end-to-end tests work on. TempFolder creates a
 * uniquely named folder under the temporary path and removes its whole tree when destroyed.
 * MakeBitmap24 builds a bitmap in memory, and WriteFileBytes puts it on disk. ReadFileText,
 * FileExists and ShortPath look at what the program left behind. Each failed system call goes
 * through Check, which throws std::runtime_error naming the step and the GetLastError code.
 */
#include "test_files.h"

#include "../common/remove_tree.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "platform/win_handles.h"

namespace tovaki::e2e {
namespace {

// GetLastError is read only when the exception is built, so callers pass the result of the failing
// call straight in, before any other system call can change the code.
void Check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what + ", error " + std::to_string(GetLastError()));
}

// Appends the low size bytes of value, least significant first: value 0x36 with size 4 gives 36 00
// 00 00.
void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

TempFolder::TempFolder(const std::string& hint) {
    // Shared by every TempFolder in the process, so two folders with the same hint get different
    // numbers.
    static std::atomic<int> counter{0};
    char temp[MAX_PATH];
    DWORD length = GetTempPathA(sizeof temp, temp);
    // When the buffer is too small, GetTempPathA returns the size it needs, so a length of
    // MAX_PATH or more counts as failure, just as zero does.
    Check(length > 0 && length < sizeof temp, "GetTempPathA");
    char longTemp[MAX_PATH];
    // The temporary path may come back in 8.3 form. Expanding it gives path_ the long form the
    // class promises.
    length = GetLongPathNameA(temp, longTemp, sizeof longTemp);
    Check(length > 0 && length < sizeof longTemp, "GetLongPathNameA");
    path_ = std::string(longTemp, length);
    // Drops the trailing backslash so that every later "\\" + name join has exactly one separator.
    if (path_.back() == '\\') path_.pop_back();
    // For hint "起動" in process 1234 this is "<temp>\\起動 1234-", and the loop tries "-1", "-2" and
    // so on until a name is free.
    const std::string base = path_ + "\\" + hint + " " + std::to_string(GetCurrentProcessId()) + "-";
    // Wine gives out process ids again after a restart: a name may be taken
    // by a folder a killed run left behind.
    for (;;) {
        path_ = base + std::to_string(++counter);
        if (CreateDirectoryA(path_.c_str(), nullptr)) return;
        // Only a name that is already taken leads to the next number. Any other error throws.
        Check(GetLastError() == ERROR_ALREADY_EXISTS, "CreateDirectoryA " + path_);
    }
}

TempFolder::~TempFolder() { test::RemoveTree(path_); }

// Throws if the folder already exists, because CreateDirectoryA fails on an existing name.
std::string TempFolder::MakeFolder(const std::string& name) const {
    std::string folder = Path(name);
    Check(CreateDirectoryA(folder.c_str(), nullptr), "CreateDirectoryA " + folder);
    return folder;
}

std::vector<std::uint8_t> MakeBitmap24(int width, int height) {
    // Each row is padded to a multiple of 4 bytes. Width 5 gives 15 bytes, and (15 + 3) & ~3 = 16.
    const std::uint32_t rowSize = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = rowSize * static_cast<std::uint32_t>(height);
    // A 14-byte file header followed by a 40-byte information header, so the pixels start at byte
    // 54.
    constexpr std::uint32_t kHeaders = 14 + 40;
    std::vector<std::uint8_t> bytes;
    bytes.push_back('B');
    bytes.push_back('M');
    // The whole file size. For 5 x 3 pixels it is 54 + 16 * 3 = 102.
    PutLittleEndian(bytes, kHeaders + pixelBytes, 4);
    PutLittleEndian(bytes, 0, 4);  // reserved
    PutLittleEndian(bytes, kHeaders, 4);
    PutLittleEndian(bytes, 40, 4);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(height), 4);  // positive: bottom row first
    PutLittleEndian(bytes, 1, 2);   // planes
    PutLittleEndian(bytes, 24, 2);  // bits per pixel
    PutLittleEndian(bytes, 0, 4);   // no compression
    PutLittleEndian(bytes, pixelBytes, 4);
    // 2835 pixels per metre, horizontal and then vertical.
    PutLittleEndian(bytes, 2835, 4);  // 72 dots per inch
    PutLittleEndian(bytes, 2835, 4);
    PutLittleEndian(bytes, 0, 4);
    PutLittleEndian(bytes, 0, 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // max avoids dividing by zero when the width is 1. Otherwise x = 0 gives 0 and x =
            // width - 1 gives 255.
            bytes.push_back(static_cast<std::uint8_t>(x * 255 / std::max(width - 1, 1)));   // blue
            bytes.push_back(static_cast<std::uint8_t>(y * 255 / std::max(height - 1, 1)));  // green
            // The cast keeps the low 8 bits, so red wraps around: x + y = 7 gives 280, stored as
            // 24.
            bytes.push_back(static_cast<std::uint8_t>((x + y) * 40));                       // red
        }
        // Zero padding up to rowSize. For width 5 this adds 16 - 15 = 1 byte.
        bytes.resize(bytes.size() + rowSize - static_cast<std::uint32_t>(width) * 3, 0);
    }
    return bytes;
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // CREATE_ALWAYS replaces any file already at the path. Sharing mode 0 keeps other openers out
    // while the bytes are written.
    FileHandle file(NullIfInvalid(
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)));
    Check(file.Valid(), "CreateFileA " + path);
    DWORD written = 0;
    // A short write counts as a failure, just as a refused one does.
    Check(WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size(),
          "WriteFile " + path);
}

std::string ReadFileText(const std::string& path) {
    // Sharing both reading and writing lets the file open even while another process still holds
    // it open.
    FileHandle file(NullIfInvalid(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
    Check(file.Valid(), "CreateFileA " + path);
    // The buffer is sized from the file length, then cut back to the count ReadFile reports.
    std::string text(static_cast<std::size_t>(GetFileSize(file.Get(), nullptr)), '\0');
    DWORD read = 0;
    Check(ReadFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr), "ReadFile " + path);
    text.resize(read);
    return text;
}

bool FileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    // A folder, or a path that does not exist, both give false.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ShortPath(const std::string& path) {
    char buffer[MAX_PATH];
    DWORD length = GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
    // As with GetTempPathA, a returned length of MAX_PATH or more means the buffer was too small.
    Check(length > 0 && length < sizeof buffer, "GetShortPathNameA " + path);
    return std::string(buffer, length);
}

}  // namespace tovaki::e2e
