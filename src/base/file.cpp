#include "base/file.h"

#include "base/errors.h"
#include "base/messages.h"

namespace tovaki {
namespace {

// "ﾌｧｲﾙ %s は開けません" and its kin, with the name exactly as the system
// knows it.
#ifdef _WIN32
std::wstring Naming(const char* before, const FilePath& path, const char* after) {
    return FromCodePage932(before) + path.Native() + FromCodePage932(after);
}
#else
std::string Naming(const char* before, const FilePath& path, const char* after) {
    return before + path.Native() + after;
}
#endif

}  // namespace

void File::ThrowCannotOpen(const FilePath& path) {
    throw EFOpenError(Naming(messages::kCannotOpenBefore, path, messages::kCannotOpenAfter));
}

void File::ThrowCannotCreate(const FilePath& path) {
    throw EFCreateError(Naming(messages::kCannotCreateBefore, path, messages::kCannotCreateAfter));
}

void File::Close() {
    if (!handle_.Reset()) throw EWriteError(messages::kWriteError);
}

}  // namespace tovaki
