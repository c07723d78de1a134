// The registry accessor: a root key and at most one open key below it, whose
// default or named values are read and written as text. Failures of reads
// and writes are ERegistryException with the messages the user sees; a
// refused open shows only in the result of OpenKey, and the next write
// through the accessor then reports it.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win_handles.h"

namespace tovaki {

class Registry {
public:
    explicit Registry(HKEY root = HKEY_CLASSES_ROOT) noexcept : root_(root) {}

    HKEY RootKey() const noexcept { return root_; }
    bool HasOpenKey() const noexcept { return key_.Valid(); }

    // A path beginning with "\" is taken from the root key, any other from
    // the open key, or from the root when none is open. With create set,
    // missing keys along the path are created. On success the key becomes
    // the open key (closing the previous one); on failure nothing changes.
    bool OpenKey(const std::string& path, bool create);
    // The same for reading only, as any user may; never creates.
    bool OpenKeyForReading(const std::string& path);
    // What the system answered the last open: ERROR_ACCESS_DENIED for a key
    // this user may not write, for example.
    LSTATUS LastOpenStatus() const noexcept { return lastOpenStatus_; }

    void CloseKey() noexcept { key_.Reset(); }

    // The value's text up to its first null; empty when the value is
    // missing, has no data or no key is open. REG_EXPAND_SZ is not expanded.
    std::string ReadString(const std::string& name);

    // Stores the text as REG_SZ with its terminating null: an ANSI text as
    // it is, a UTF-16 text in the key's Unicode form, whatever characters it
    // holds.
    void WriteString(const std::string& name, const std::string& value);
    void WriteString(const std::string& name, const std::wstring& value);

private:
    bool Open(const std::string& path, bool create, REGSAM access);

    HKEY root_;  // predefined or owned by the caller: never closed here
    KeyHandle key_;
    LSTATUS lastOpenStatus_ = ERROR_SUCCESS;
};

}  // namespace tovaki
