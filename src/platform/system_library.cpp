/*
 * Looks up functions in system DLLs by their full path in the system directory, reusing a module
 * that is already loaded, and enters a COM apartment for the lifetime of a ComApartment object.
 */
#include "platform/system_library.h"

#include <objbase.h>

#include <string>

namespace tovaki {

FARPROC SystemFunction(const wchar_t* library, const char* name) {
    // From the system folder only, never from the current folder or beside
    // a file the user opened.
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // Zero means failure, and a length of MAX_PATH or more means the buffer was too small.
    if (length == 0 || length >= MAX_PATH) return nullptr;
    const std::wstring path = std::wstring(folder, length) + L"\\" + library;
    HMODULE module = GetModuleHandleW(path.c_str());
    // The module is never freed, so the function pointers it returns stay valid.
    if (!module) module = LoadLibraryW(path.c_str());
    return module ? GetProcAddress(module, name) : nullptr;
}

ComApartment::ComApartment() {
    static const auto initialize = SystemFunction<decltype(CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
    entered_ =
        initialize && SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

ComApartment::~ComApartment() {
    static const auto uninitialize = SystemFunction<decltype(CoUninitialize)>(L"ole32.dll", "CoUninitialize");
    if (entered_ && uninitialize) uninitialize();
}

}  // namespace tovaki
