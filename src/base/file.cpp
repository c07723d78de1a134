#include "base/file.h"

#include "base/errors.h"
#include "base/messages.h"

namespace tovaki {

void File::ThrowCannotOpen(const std::string& path) {
    throw EFOpenError(messages::kCannotOpenBefore + path + messages::kCannotOpenAfter);
}

void File::ThrowCannotCreate(const std::string& path) {
    throw EFCreateError(messages::kCannotCreateBefore + path + messages::kCannotCreateAfter);
}

void File::Close() {
    if (!handle_.Reset()) throw EWriteError(messages::kWriteError);
}

}  // namespace tovaki
