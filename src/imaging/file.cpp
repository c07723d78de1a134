#include "imaging/file.h"

#include <algorithm>

#include "imaging/messages.h"
#include "platform/errors.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tovaki {

namespace {

[[noreturn]] void ThrowCannotOpen(const std::string& path) {
    throw EFOpenError(messages::kCannotOpenBefore + path + messages::kCannotOpenAfter);
}

[[noreturn]] void ThrowCannotCreate(const std::string& path) {
    throw EFCreateError(messages::kCannotCreateBefore + path + messages::kCannotCreateAfter);
}

// The system calls take at most this much per call (a DWORD on Windows, and
// Linux moves at most about 2 GiB per read).
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

}  // namespace

#ifdef _WIN32

namespace detail {
FileHandleTraits::Handle FileHandleTraits::Invalid() noexcept { return INVALID_HANDLE_VALUE; }
bool FileHandleTraits::Close(Handle handle) noexcept { return CloseHandle(handle) != 0; }
}  // namespace detail

File File::OpenForReading(const std::string& path) {
    // Share mode 0: the open fails while another process has the file open,
    // and nobody can change it while we read.
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) ThrowCannotOpen(path);
    return File(handle);
}

File File::CreateAnew(const std::string& path) {
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) ThrowCannotCreate(path);
    return File(handle);
}

std::uint64_t File::Size() const {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_.Get(), &size)) throw EReadError(messages::kReadError);
    return static_cast<std::uint64_t>(size.QuadPart);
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
    if (!WriteFile(handle_.Get(), data, static_cast<DWORD>(count), &written, nullptr) ||
        written != count)
        throw EWriteError(messages::kWriteError);
}

#else

namespace detail {
bool FileHandleTraits::Close(Handle handle) noexcept { return ::close(handle) == 0; }
}  // namespace detail

File File::OpenForReading(const std::string& path) {
    // POSIX has no share modes; locks are advisory only, so none is taken.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) ThrowCannotOpen(path);
    File file(fd);
    // A folder opens for reading here but not on Windows: refuse it the same way.
    struct stat status;
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) ThrowCannotOpen(path);
    return file;
}

File File::CreateAnew(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) ThrowCannotCreate(path);
    return File(fd);
}

std::uint64_t File::Size() const {
    struct stat status;
    if (::fstat(handle_.Get(), &status) != 0) throw EReadError(messages::kReadError);
    return static_cast<std::uint64_t>(status.st_size);
}

std::size_t File::Read(void* buffer, std::size_t count) {
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t got = ::read(handle_.Get(), out + done, std::min(count - done, kMaxChunk));
        if (got < 0) {
            if (errno == EINTR) continue;
            throw EReadError(messages::kReadError);
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void File::Write(const void* data, std::size_t count) {
    // One request for everything; the loop only carries on where the system
    // itself splits a large write.
    const auto* in = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < count) {
        ssize_t put = ::write(handle_.Get(), in + done, std::min(count - done, kMaxChunk));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) throw EWriteError(messages::kWriteError);
        done += static_cast<std::size_t>(put);
    }
}

#endif

void File::Close() {
    if (!handle_.Reset()) throw EWriteError(messages::kWriteError);
}

}  // namespace tovaki
