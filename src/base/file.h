// The one kind of file access the imaging core needs: a whole file read front
// to back, or a new file written in one go. Opened without sharing, so that on
// Windows no other process can change the file while it is in use. The
// system calls behind it live in file_windows.cpp and file_posix.cpp; the
// build picks one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/file_path.h"
#include "base/handle.h"

namespace tovaki {

namespace detail {
#ifdef _WIN32
using NativeFile = void*;  // a HANDLE, null when there is none
inline constexpr NativeFile kNoFile = nullptr;
#else
using NativeFile = int;
inline constexpr NativeFile kNoFile = -1;
#endif
bool CloseNativeFile(NativeFile file) noexcept;
}  // namespace detail

class File {
public:
    // Read only, no sharing; EFOpenError "ﾌｧｲﾙ %s は開けません" on failure.
    static File OpenForReading(const FilePath& path);
    // Read and write, no sharing, always created anew (an old file of that
    // name is emptied); EFCreateError "ﾌｧｲﾙ %s を作成できません" on failure.
    static File CreateAnew(const FilePath& path);
    // Read and write, no sharing, only when no file or folder of that name
    // exists yet: nothing when one does; on any other failure EFCreateError
    // naming shownAs (a temporary file reports the file it stands in for).
    static std::optional<File> CreateNew(const FilePath& path, const FilePath& shownAs);

    // The file's length in bytes, as the system gives it now.
    std::uint64_t Size() const;
    // Moves to offset from the file's start; EReadError when the system
    // refuses.
    void Seek(std::uint64_t offset);
    // Reads up to count bytes; fewer only at the end of the file. EReadError
    // when the system reports an error.
    std::size_t Read(void* buffer, std::size_t count);
    // Writes all bytes in one call; EWriteError when fewer are written.
    void Write(const void* data, std::size_t count);
    // Closes now and reports a failed close as EWriteError (a delayed write
    // error surfaces here); the destructor closes silently.
    void Close();
    // Closes now, ignoring any error: for a file that is being given up.
    void Discard() noexcept { handle_.Reset(); }

    // EFOpenError and EFCreateError naming the path exactly.
    [[noreturn]] static void ThrowCannotOpen(const FilePath& path);
    [[noreturn]] static void ThrowCannotCreate(const FilePath& path);

private:
    explicit File(detail::NativeFile handle) : handle_(handle) {}

    Handle<detail::NativeFile, detail::CloseNativeFile, detail::kNoFile> handle_;
};

// Gives the file at from the name to, in one step, replacing a file of that
// name; false when the system refuses (to is a folder or write-protected,
// the two are on different volumes).
bool RenameReplacing(const FilePath& from, const FilePath& to) noexcept;

// Removes the file; false when it cannot.
bool RemoveFile(const FilePath& path) noexcept;

}  // namespace tovaki
