#include "base/file.h"

#include <algorithm>

#include <windows.h>

#include "base/errors.h"
#include "base/messages.h"

namespace tovaki {

namespace {

// ReadFile takes at most a DWORD per call.
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

}  // namespace

namespace detail {
bool CloseNativeFile(NativeFile file) noexcept { return CloseHandle(file) != 0; }
}  // namespace detail

File File::OpenForReading(const FilePath& path) {
    // Share mode 0: the open fails while another process has the file open,
    // and nobody can change it while we read.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) ThrowCannotOpen(path);
    return File(handle);
}

File File::CreateAnew(const FilePath& path) {
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) ThrowCannotCreate(path);
    return File(handle);
}

std::optional<File> File::CreateNew(const FilePath& path, const FilePath& shownAs) {
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return File(handle);
    const DWORD error = GetLastError();
    // A folder of that name gives access denied, not "exists".
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
        GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    ThrowCannotCreate(shownAs);
}

std::uint64_t File::Size() const {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_.Get(), &size)) throw EReadError(messages::kReadError);
    return static_cast<std::uint64_t>(size.QuadPart);
}

void File::Seek(std::uint64_t offset) {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(handle_.Get(), to, nullptr, FILE_BEGIN)) throw EReadError(messages::kReadError);
}

std::size_t File::Read(void* buffer, std::size_t count) {
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        DWORD chunk = static_cast<DWORD>(std::min(count - done, kMaxChunk));
        DWORD got = 0;
        if (!ReadFile(handle_.Get(), out + done, chunk, &got, nullptr))
            throw EReadError(messages::kReadError);
        if (got == 0) break;
        done += got;
    }
    return done;
}

void File::Write(const void* data, std::size_t count) {
    if (count == 0) return;
    // A JPEG never comes near 4 GiB; a larger buffer could not be written
    // in the single call the file is made with.
    if (count > 0xFFFFFFFFu) throw EWriteError(messages::kWriteError);
    DWORD written = 0;
    if (!WriteFile(handle_.Get(), data, static_cast<DWORD>(count), &written, nullptr) || written != count)
        throw EWriteError(messages::kWriteError);
}

bool RenameReplacing(const FilePath& from, const FilePath& to) noexcept {
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool RemoveFile(const FilePath& path) noexcept { return DeleteFileW(path.c_str()) != FALSE; }

}  // namespace tovaki
