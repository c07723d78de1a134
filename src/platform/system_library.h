// Functions of the system DLLs that a conversion needs late or never (the
// shell's, COM's, the common dialogs'): loaded from the system folder on
// their first use, so that starting the program loads none of them. Under
// Wine those DLLs and the ones they bring cost every start some 40 ms.
#pragma once

#include <windows.h>

namespace tovaki {

// The function exported as name by the system DLL library (a file name such
// as L"shell32.dll"); nullptr when either is missing. The DLL stays loaded.
FARPROC SystemFunction(const wchar_t* library, const char* name);

template <typename Function>
Function* SystemFunction(const wchar_t* library, const char* name) {
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(SystemFunction(library, name)));
}

// A single-threaded COM apartment on this thread for as long as it lives,
// which the shell's functions want around them.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool entered_ = false;
};

}  // namespace tovaki
