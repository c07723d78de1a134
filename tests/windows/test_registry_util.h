// Registry helpers for the tests, written against Win32 directly so that
// they check the accessor rather than reuse it.
#pragma once

#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/errors.h"
#include "platform/win_handles.h"

namespace tovaki::test {

inline KeyHandle OpenTestKey(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    return KeyHandle(key);
}

inline bool KeyExists(HKEY root, const std::string& path) { return OpenTestKey(root, path).Valid(); }

// Creates the key as needed and stores the raw bytes, no null added.
inline void SetRawValue(HKEY root, const std::string& path, const std::string& name, DWORD type,
                        const std::string& data, DWORD options = 0) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, options, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        throw std::runtime_error("cannot create " + path);
    KeyHandle owner(key);
    if (RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                       static_cast<DWORD>(data.size())) != ERROR_SUCCESS)
        throw std::runtime_error("cannot set a value of " + path);
}

inline std::string TypeName(DWORD type) {
    switch (type) {
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_DWORD: return "REG_DWORD";
    case REG_BINARY: return "REG_BINARY";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    default: return "type " + std::to_string(type);
    }
}

// One value as one line: key path, value name ("@" for the default value),
// type and the stored bytes, control bytes written as \xNN.
inline std::string ValueLine(const std::string& path, const std::string& name, DWORD type,
                             const std::string& data) {
    std::string line = path + " " + (name.empty() ? "@" : name) + " = " + TypeName(type) + " \"";
    for (unsigned char c : data) {
        if (c < 0x20) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            line += hex;
        } else {
            line += static_cast<char>(c);
        }
    }
    return line + "\"";
}

// Every key (a line of its own path) and value under root\path, in order.
inline void DumpInto(HKEY root, const std::string& path, std::vector<std::string>& lines) {
    KeyHandle key = OpenTestKey(root, path);
    if (!key) return;
    lines.push_back(path);
    std::vector<std::string> values;
    for (DWORD i = 0;; ++i) {
        char name[16384];
        DWORD nameSize = sizeof name;
        DWORD type = 0;
        std::string data(1 << 16, '\0');
        DWORD dataSize = static_cast<DWORD>(data.size());
        if (RegEnumValueA(key.Get(), i, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                          &dataSize) != ERROR_SUCCESS)
            break;
        data.resize(dataSize);
        values.push_back(ValueLine(path, std::string(name, nameSize), type, data));
    }
    std::sort(values.begin(), values.end());
    lines.insert(lines.end(), values.begin(), values.end());
    std::vector<std::string> subkeys;
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD nameSize = sizeof name;
        if (RegEnumKeyExA(key.Get(), i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        subkeys.emplace_back(name, nameSize);
    }
    std::sort(subkeys.begin(), subkeys.end());
    for (const std::string& subkey : subkeys) DumpInto(root, path + "\\" + subkey, lines);
}

inline std::vector<std::string> Dump(HKEY root, std::initializer_list<std::string> paths) {
    std::vector<std::string> lines;
    for (const std::string& path : paths) DumpInto(root, path, lines);
    return lines;
}

// Clears the named keys for a test and puts back what was there before: the
// Wine prefix is shared with other tests.
class ScopedKeys {
public:
    ScopedKeys(HKEY root, std::initializer_list<std::string> paths) : root_(root), paths_(paths) {
        RegDeleteTreeA(HKEY_CURRENT_USER, kBackupRoot);
        for (std::size_t i = 0; i < paths_.size(); ++i) {
            if (KeyExists(root_, paths_[i])) {
                saved_.push_back(i);
                Copy(root_, paths_[i], HKEY_CURRENT_USER, BackupPath(i));
            }
            RegDeleteTreeA(root_, paths_[i].c_str());
        }
    }
    ScopedKeys(const ScopedKeys&) = delete;
    ScopedKeys& operator=(const ScopedKeys&) = delete;
    ~ScopedKeys() {
        for (const std::string& path : paths_) RegDeleteTreeA(root_, path.c_str());
        for (std::size_t i : saved_) Copy(HKEY_CURRENT_USER, BackupPath(i), root_, paths_[i]);
        RegDeleteTreeA(HKEY_CURRENT_USER, kBackupRoot);
    }

private:
    // One instance lives at a time.
    static constexpr char kBackupRoot[] = "Software\\Tovaki test backup";
    static std::string BackupPath(std::size_t i) { return kBackupRoot + ("\\" + std::to_string(i)); }
    static void Copy(HKEY fromRoot, const std::string& from, HKEY toRoot, const std::string& to) {
        KeyHandle source = OpenTestKey(fromRoot, from);
        HKEY target = nullptr;
        if (!source || RegCreateKeyExA(toRoot, to.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &target,
                                       nullptr) != ERROR_SUCCESS)
            return;
        KeyHandle owner(target);
        RegCopyTreeA(source.Get(), nullptr, target);
    }

    HKEY root_;
    std::vector<std::string> paths_;
    std::vector<std::size_t> saved_;
};

// Takes every right but reading away from a key, as a standard user has it
// under HKEY_CLASSES_ROOT, and gives them back (the owner may always change
// the access list) so that the key can be cleaned away.
class ReadOnlyKey {
public:
    ReadOnlyKey(HKEY root, const std::string& path) : root_(root), path_(path) {
        if (!path_.empty()) SetAccess("D:P(A;OICI;KR;;;WD)");
    }
    ReadOnlyKey(const ReadOnlyKey&) = delete;
    ReadOnlyKey& operator=(const ReadOnlyKey&) = delete;
    ~ReadOnlyKey() {
        if (!path_.empty()) SetAccess("D:P(A;OICI;KA;;;WD)");
    }

private:
    void SetAccess(const char* sddl) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        HKEY key = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor,
                                                                  nullptr))
            throw std::runtime_error("bad access list");
        if (RegOpenKeyExA(root_, path_.c_str(), 0, WRITE_DAC, &key) == ERROR_SUCCESS) {
            RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor);
            RegCloseKey(key);
        }
        LocalFree(descriptor);
    }

    HKEY root_;
    std::string path_;
};

// The message of the registry error that the action raises.
inline std::string RegistryErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ERegistryException& e) {
        return e.Message();
    }
    return "(no ERegistryException)";
}

}  // namespace tovaki::test
