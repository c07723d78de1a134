#include "platform/recycle_bin.h"

#include <windows.h>
#include <shellapi.h>

namespace tovaki {

Recycled MoveToRecycleBin(const std::wstring& path, WhenPermanent whenPermanent) {
    // The shell takes a list of names, each ended by a null, the list by one
    // more.
    std::wstring names = path;
    names.append(2, L'\0');
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = names.c_str();
    // FOF_WANTNUKEWARNING brings back the one question FOF_NOCONFIRMATION
    // would drop: whether a file that cannot be recycled may go for good.
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    if (whenPermanent == WhenPermanent::Warn) operation.fFlags |= FOF_WANTNUKEWARNING;
    if (SHFileOperationW(&operation) != 0) return Recycled::Failed;
    if (operation.fAnyOperationsAborted) return Recycled::Declined;
    // The shell reports success for a name that matched nothing.
    return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES ? Recycled::Yes : Recycled::Failed;
}

bool HasRecycleBin(const std::wstring& path) {
    wchar_t root[MAX_PATH];
    if (!GetVolumePathNameW(path.c_str(), root, MAX_PATH)) return false;
    return GetDriveTypeW(root) == DRIVE_FIXED;
}

}  // namespace tovaki
