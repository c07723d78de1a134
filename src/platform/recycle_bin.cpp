#include "platform/recycle_bin.h"

#include <windows.h>
#include <shellapi.h>

namespace tovaki {

Recycled MoveToRecycleBin(const std::string& path, WhenPermanent whenPermanent) {
    // The shell takes a list of names, each ended by a null, the list by one
    // more.
    std::string names = path;
    names.append(2, '\0');
    SHFILEOPSTRUCTA operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = names.c_str();
    // FOF_WANTNUKEWARNING brings back the one question FOF_NOCONFIRMATION
    // would drop: whether a file that cannot be recycled may go for good.
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    if (whenPermanent == WhenPermanent::Warn) operation.fFlags |= FOF_WANTNUKEWARNING;
    if (SHFileOperationA(&operation) != 0) return Recycled::Failed;
    if (operation.fAnyOperationsAborted) return Recycled::Declined;
    // The shell reports success for a name that matched nothing.
    return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES ? Recycled::Yes : Recycled::Failed;
}

bool HasRecycleBin(const std::string& path) {
    char root[MAX_PATH];
    if (!GetVolumePathNameA(path.c_str(), root, sizeof root)) return false;
    return GetDriveTypeA(root) == DRIVE_FIXED;
}

}  // namespace tovaki
