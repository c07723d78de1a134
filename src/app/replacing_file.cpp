#include "app/replacing_file.h"

#include <windows.h>

#include "base/path.h"
#include "platform/recycle_bin.h"

namespace tovaki {
namespace {

// A short name of its own in the destination's folder, so that a
// destination near the length limit still has room for it. Several of our
// processes may write into one folder at once: the process id and a counter
// keep their names apart, and CreateNew never takes a name that exists.
File CreateTemporary(const std::wstring& destination, std::wstring& temporary) {
    const std::wstring folder = AddBackslash(ExtractFileDir(destination));
    wchar_t name[32];
    for (unsigned attempt = 0;; ++attempt) {
        wsprintfW(name, L"~tvk%lX-%X.tmp", GetCurrentProcessId(), attempt);
        temporary = folder + name;
        if (std::optional<File> file = File::CreateNew(temporary, destination)) return std::move(*file);
    }
}

}  // namespace

ReplacingFile::ReplacingFile(std::wstring destination)
    : destination_(std::move(destination)), file_(CreateTemporary(destination_, temporary_)) {}

ReplacingFile::~ReplacingFile() {
    if (committed_) return;
    file_.Discard();
    RemoveFile(temporary_);
}

void ReplacingFile::Commit() {
    file_.Close();
    const DWORD attributes = GetFileAttributesW(destination_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // A write-protected file or a folder of that name stays as it is.
        if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))
            File::ThrowCannotCreate(destination_);
        // Recycled only now that the new file is complete. Should recycling
        // fail, the rename below still replaces the old file in one step.
        if (HasRecycleBin(destination_)) MoveToRecycleBin(destination_, WhenPermanent::Delete);
    }
    if (!RenameReplacing(temporary_, destination_)) File::ThrowCannotCreate(destination_);
    committed_ = true;
}

}  // namespace tovaki
