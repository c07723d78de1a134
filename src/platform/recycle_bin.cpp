#include "platform/recycle_bin.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/system_library.h"

namespace tovaki {

Recycled MoveToRecycleBin(const std::wstring& path, WhenPermanent whenPermanent) {
    return MoveToRecycleBin(std::vector<std::wstring>{path}, whenPermanent);
}

Recycled MoveToRecycleBin(const std::vector<std::wstring>& paths, WhenPermanent whenPermanent) {
    // The shell takes a list of names, each ended by a null, the list by one
    // more.
    std::wstring names;
    for (const std::wstring& path : paths) names += path + L'\0';
    names += L'\0';
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = names.c_str();
    // FOF_WANTNUKEWARNING brings back the one question FOF_NOCONFIRMATION
    // would drop: whether a file that cannot be recycled may go for good.
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    if (whenPermanent == WhenPermanent::Warn) operation.fFlags |= FOF_WANTNUKEWARNING;
    static const auto fileOperation =
        SystemFunction<decltype(SHFileOperationW)>(L"shell32.dll", "SHFileOperationW");
    if (!fileOperation) return Recycled::Failed;
    const ComApartment com;
    const int result = fileOperation(&operation);
    if (result == 0 && operation.fAnyOperationsAborted) return Recycled::Declined;
    // The shell reports success for a name that matched nothing, and may
    // report failure after deleting some: what is left decides.
    for (const std::wstring& path : paths)
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return Recycled::Failed;
    return Recycled::Yes;
}

bool HasRecycleBin(const std::wstring& path) {
    wchar_t root[MAX_PATH];
    if (!GetVolumePathNameW(path.c_str(), root, MAX_PATH)) return false;
    return GetDriveTypeW(root) == DRIVE_FIXED;
}

}  // namespace tovaki
