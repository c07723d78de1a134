// Removes a folder of a test and everything in it, read-only, hidden and
// system entries included.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win_handles.h"

namespace tovaki::test {

inline void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA entry;
    FindHandle search(NullIfInvalid(FindFirstFileA((path + "\\*").c_str(), &entry)));
    for (bool more = search.Valid(); more; more = FindNextFileA(search.Get(), &entry)) {
        std::string name = entry.cFileName;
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
    search.Reset();
    RemoveDirectoryA(path.c_str());
}

}  // namespace tovaki::test
