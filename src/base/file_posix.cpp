#include "base/file.h"

#include <algorithm>
#include <cstdio>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/errors.h"
#include "base/messages.h"

namespace tovaki {

namespace {

// Linux moves at most about 2 GiB per read or write.
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

}  // namespace

namespace detail {
bool CloseNativeFile(NativeFile file) noexcept { return ::close(file) == 0; }
}  // namespace detail

File File::OpenForReading(const FilePath& path) {
    // POSIX has no share modes; locks are advisory only, so none is taken.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) ThrowCannotOpen(path);
    File file(fd);
    // A folder opens for reading here but not on Windows: refuse it the same way.
    struct stat status;
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) ThrowCannotOpen(path);
    return file;
}

File File::CreateAnew(const FilePath& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) ThrowCannotCreate(path);
    return File(fd);
}

std::optional<File> File::CreateNew(const FilePath& path, const FilePath& shownAs) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return File(fd);
    if (errno == EEXIST) return std::nullopt;
    ThrowCannotCreate(shownAs);
}

std::uint64_t File::Size() const {
    struct stat status;
    if (::fstat(handle_.Get(), &status) != 0) throw EReadError(messages::kReadError);
    return static_cast<std::uint64_t>(status.st_size);
}

void File::Seek(std::uint64_t offset) {
    if (::lseek(handle_.Get(), static_cast<off_t>(offset), SEEK_SET) < 0)
        throw EReadError(messages::kReadError);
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

bool RenameReplacing(const FilePath& from, const FilePath& to) noexcept {
    // rename() would put a file in place of an empty folder; Windows refuses.
    struct stat status;
    if (::stat(to.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveFile(const FilePath& path) noexcept { return ::unlink(path.c_str()) == 0; }

}  // namespace tovaki
