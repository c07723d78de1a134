/*
 * Implements the registry accessor over the ANSI registry calls. Open resolves a path against the
 * root or the open key, records the system's status, and replaces the open key only on success.
 * ReadString queries the value twice, first for its size and then for its data. Both WriteString
 * overloads store REG_SZ, and read and write failures are thrown as ERegistryException built by
 * the helpers below, each message naming the value.
 */
#include "platform/registry.h"

#include <limits>

#include "base/code_page.h"
#include "base/errors.h"

namespace tovaki {

namespace {

// The helpers return the exception by value; the callers throw it.
ERegistryException ReadFailed(const std::string& name) {
    return ERegistryException("'" + name + "' の取得に失敗しました");
}
ERegistryException WrongType(const std::string& name) {
    return ERegistryException("'" + name + "' のﾃﾞｰﾀ型が不正です");
}
ERegistryException WriteFailed(const std::string& name) {
    return ERegistryException("'" + name + "' の設定に失敗しました");
}

BYTE* Bytes(std::string& text) { return reinterpret_cast<BYTE*>(text.data()); }
const BYTE* Bytes(const std::string& text) { return reinterpret_cast<const BYTE*>(text.c_str()); }

}  // namespace

bool Registry::OpenKey(const std::string& path, bool create) { return Open(path, create, KEY_ALL_ACCESS); }

bool Registry::OpenKeyForReading(const std::string& path) { return Open(path, false, KEY_QUERY_VALUE); }

bool Registry::Open(const std::string& path, bool create, REGSAM access) {
    // A lead byte is never 0x5C, so a "\" in first place is a separator.
    const bool fromRoot = !path.empty() && path.front() == '\\';
    // For example, "\Software\X" becomes "Software\X", opened from the root.
    const std::string relative = fromRoot ? path.substr(1) : path;
    // An empty path would give back the base itself, which for the root is
    // a predefined key that must not be closed: there is nothing to open.
    lastOpenStatus_ = ERROR_INVALID_PARAMETER;
    if (relative.empty()) return false;
    const HKEY base = fromRoot || !key_ ? root_ : key_.Get();
    HKEY opened = nullptr;
    const LSTATUS status = create
                               ? RegCreateKeyExA(base, relative.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                 access, nullptr, &opened, nullptr)
                               : RegOpenKeyExA(base, relative.c_str(), 0, access, &opened);
    lastOpenStatus_ = status;
    if (status != ERROR_SUCCESS) return false;
    // The key is replaced only here; any failure above keeps the previous key open.
    key_ = KeyHandle(opened);
    return true;
}

std::string Registry::ReadString(const std::string& name) {
    if (!key_) return {};
    DWORD type = REG_NONE;
    DWORD size = 0;
    // The call with a null buffer only reports the size; a value with no data reads as empty.
    if (RegQueryValueExA(key_.Get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        size == 0)
        return {};
    // One spare null: stored text need not end in one.
    std::string data(std::size_t{size} + 1, '\0');
    if (RegQueryValueExA(key_.Get(), name.c_str(), nullptr, &type, Bytes(data), &size) != ERROR_SUCCESS)
        throw ReadFailed(name);
    if (type != REG_SZ && type != REG_EXPAND_SZ) throw WrongType(name);
    data.resize(data.find('\0'));
    return data;
}

void Registry::WriteString(const std::string& name, const std::string& value) {
    // The check keeps size + 1, the count that includes the null, within a DWORD.
    if (!key_ || value.size() >= std::numeric_limits<DWORD>::max()) throw WriteFailed(name);
    if (RegSetValueExA(key_.Get(), name.c_str(), 0, REG_SZ, Bytes(value),
                       static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS)
        throw WriteFailed(name);
}

void Registry::WriteString(const std::string& name, const std::wstring& value) {
    // The byte count, (units + 1) * 2, must fit in a DWORD.
    constexpr std::size_t kMaxUnits = std::numeric_limits<DWORD>::max() / sizeof(wchar_t) - 1;
    if (!key_ || value.size() >= kMaxUnits) throw WriteFailed(name);
    // The name comes in code page 932 and is widened for the wide call.
    const std::wstring wideName = FromCodePage932(name);
    if (RegSetValueExW(key_.Get(), wideName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
        throw WriteFailed(name);
}

}  // namespace tovaki
