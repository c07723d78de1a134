/*
 * Creates a fresh folder under the long form of the temporary path and removes it recursively on
 * destruction. GetTempPathA's result goes through GetLongPathNameA so names appear as stored, and
 * a counter shared across instances, joined with the process id, picks a free name. RemoveTree
 * walks each level with FindFirstFileA, clearing attributes before deleting files and descending
 * into folders.
 */
#include "temp_folder.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>

#include "platform/win_handles.h"

namespace tovaki::test {
namespace {

void Check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what + ", error " + std::to_string(GetLastError()));
}

}  // namespace

TempFolder::TempFolder(const std::string& hint) {
    static std::atomic<int> counter{0};
    char temp[MAX_PATH];
    DWORD length = GetTempPathA(sizeof temp, temp);
    // Zero means failure; a length not below the buffer size is the size that would have been
    // needed.
    Check(length > 0 && length < sizeof temp, "GetTempPathA");
    char longTemp[MAX_PATH];
    length = GetLongPathNameA(temp, longTemp, sizeof longTemp);
    Check(length > 0 && length < sizeof longTemp, "GetLongPathNameA");
    path_ = std::string(longTemp, length);
    // The temporary path ends in a backslash; dropping it keeps the join below from doubling it.
    if (path_.back() == '\\') path_.pop_back();
    const std::string base = path_ + "\\" + hint + " " + std::to_string(GetCurrentProcessId()) + "-";
    // Wine gives out process ids again after a restart: a name may be taken
    // by a folder a killed run left behind.
    for (;;) {
        path_ = base + std::to_string(++counter);
        if (CreateDirectoryA(path_.c_str(), nullptr)) return;
        // Only an existing name moves on to the next number; any other failure throws with the
        // error code.
        Check(GetLastError() == ERROR_ALREADY_EXISTS, "CreateDirectoryA " + path_);
    }
}

TempFolder::~TempFolder() { RemoveTree(path_); }

std::string TempFolder::Path(const std::string& name) const { return path_ + "\\" + name; }

std::string TempFolder::MakeFolder(const std::string& name) const {
    std::string folder = Path(name);
    Check(CreateDirectoryA(folder.c_str(), nullptr), "CreateDirectoryA " + folder);
    return folder;
}

void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA entry;
    FindHandle search(NullIfInvalid(FindFirstFileA((path + "\\*").c_str(), &entry)));
    // A failed search skips the loop entirely, and the folder itself is still attempted below.
    for (bool more = search.Valid(); more; more = FindNextFileA(search.Get(), &entry)) {
        std::string name = entry.cFileName;
        // The listing includes the folder itself and its parent, which must not be descended into.
        if (name == "." || name == "..") continue;
        std::string child = path + "\\" + name;
        // Such attributes would refuse the deletion.
        SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            RemoveTree(child);
        } else {
            DeleteFileA(child.c_str());
        }
    }
    // Closes the search first so that it no longer holds the folder when the folder is removed.
    search.Reset();
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    // No failure is reported, so a destructor calling this never throws.
    RemoveDirectoryA(path.c_str());
}

}  // namespace tovaki::test
