// The system's file-open dialog, as the program uses it: one filter, a
// default extension, the read-only box hidden, and the file last chosen
// offered again.
#pragma once

#include <windows.h>

#include <string>

namespace tovaki {

// A filter written as "description|pattern|description|pattern" turned
// into the system's list of null-terminated strings. A "|" that is the
// second byte of a double-byte character (as in ポ) is part of it.
std::string FilterList(const std::string& filter);

class TOpenDialog {
public:
    std::string Filter;      // "description|pattern", see FilterList
    std::string DefaultExt;  // added to a name typed without an extension
    std::wstring FileName;   // the file chosen last, offered next time, exactly

    // Runs the dialog modally over owner. True when the user chose a file,
    // which is then in FileName; false when cancelled, FileName unchanged.
    bool Execute(HWND owner);
};

}  // namespace tovaki
