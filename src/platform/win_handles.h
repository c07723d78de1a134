// The Win32 handles the program owns, each closed by its own function.
#pragma once

#include <windows.h>

#include "platform/handle.h"

namespace tovaki {

namespace detail {
inline void CloseFile(HANDLE h) { CloseHandle(h); }
inline void CloseFind(HANDLE h) { FindClose(h); }
inline void CloseKey(HKEY h) { RegCloseKey(h); }
inline void CloseGdiObject(HGDIOBJ h) { DeleteObject(h); }
inline void CloseProcess(HANDLE h) { CloseHandle(h); }
}  // namespace detail

// INVALID_HANDLE_VALUE is not a constant expression, hence the wrappers'
// own test of validity for file and find handles.
using FileHandle = Handle<HANDLE, detail::CloseFile, nullptr>;
using KernelHandle = Handle<HANDLE, detail::CloseProcess, nullptr>;
using KeyHandle = Handle<HKEY, detail::CloseKey, nullptr>;
using GdiObject = Handle<HGDIOBJ, detail::CloseGdiObject, nullptr>;
using FindHandle = Handle<HANDLE, detail::CloseFind, nullptr>;

// CreateFileA and FindFirstFileA report failure as INVALID_HANDLE_VALUE.
inline HANDLE NullIfInvalid(HANDLE h) { return h == INVALID_HANDLE_VALUE ? nullptr : h; }

}  // namespace tovaki
