// The Win32 handles the program owns, each closed by its own function, and
// a device context borrowed for measuring text.
#pragma once

#include <windows.h>

#include "base/handle.h"

namespace tovaki {

namespace detail {
inline bool CloseKernelObject(HANDLE h) noexcept { return CloseHandle(h) != FALSE; }
inline bool CloseFind(HANDLE h) noexcept { return FindClose(h) != FALSE; }
inline bool CloseKey(HKEY h) noexcept { return RegCloseKey(h) == ERROR_SUCCESS; }
inline bool CloseGdiObject(HGDIOBJ h) noexcept { return DeleteObject(h) != FALSE; }
}  // namespace detail

// INVALID_HANDLE_VALUE is not a constant expression: file and find handles
// are stored as null when invalid (see NullIfInvalid).
using FileHandle = Handle<HANDLE, detail::CloseKernelObject, nullptr>;
using KernelHandle = Handle<HANDLE, detail::CloseKernelObject, nullptr>;
using KeyHandle = Handle<HKEY, detail::CloseKey, nullptr>;
using GdiObject = Handle<HGDIOBJ, detail::CloseGdiObject, nullptr>;
using FindHandle = Handle<HANDLE, detail::CloseFind, nullptr>;

// CreateFileA and FindFirstFileA report failure as INVALID_HANDLE_VALUE.
inline HANDLE NullIfInvalid(HANDLE h) { return h == INVALID_HANDLE_VALUE ? nullptr : h; }

// The device context of a window (or of the screen, for null) with a font
// selected into it, for as long as the guard lives; the old font goes back
// and the context is released at the end.
class WindowDC {
public:
    explicit WindowDC(HWND window, HGDIOBJ font = nullptr)
        : window_(window), dc_(GetDC(window)), old_(dc_ && font ? SelectObject(dc_, font) : nullptr) {}
    ~WindowDC() {
        if (!dc_) return;
        if (old_) SelectObject(dc_, old_);
        ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    HDC Get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace tovaki
