/*
 * Points HKEY_CLASSES_ROOT\.jpg at a test class and puts back what was there. The constructor
 * first notes whether .jpg existed and what its string default value was. It then writes the
 * class's open command, and only after that makes .jpg name the class. The destructor puts back or
 * removes that default value. The testClass_ member is destroyed after the destructor, or when the
 * constructor body throws, and it deletes the class tree.
 */
#include "jpg_association.h"

#include <windows.h>

#include <stdexcept>

#include "platform/win_handles.h"

namespace tovaki::test {
namespace {

constexpr char kExtension[] = ".jpg";
constexpr char kTestClass[] = "TovakiTest.jpgfile";

KeyHandle CreateKey(const std::string& path) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot create HKEY_CLASSES_ROOT\\" + path);
    }
    return KeyHandle(key);
}

void SetDefaultValue(const KeyHandle& key, const std::string& value) {
    // The length passed includes the terminating null, so it is stored too.
    if (RegSetValueExA(key.Get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot set " + value);
    }
}

// Empty when there is no default value, when it is not REG_SZ, or when it does not fit the
// 1024-byte buffer.
std::optional<std::string> DefaultValue(HKEY key) {
    char buffer[1024];
    DWORD size = sizeof buffer;
    DWORD type = 0;
    if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
        return std::nullopt;
    }
    // The size returned counts the stored terminating null, which is dropped here; a size of 0
    // gives an empty string.
    return std::string(buffer, size > 0 ? size - 1 : 0);
}

}  // namespace

JpgAssociation::JpgAssociation(const std::string& programPath) {
    HKEY existing = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kExtension, 0, KEY_READ, &existing) == ERROR_SUCCESS) {
        KeyHandle key(existing);
        extensionKeyExisted_ = true;
        previousClass_ = DefaultValue(key.Get());
    }
    SetDefaultValue(CreateKey(std::string(kTestClass) + "\\shell\\open\\command"),
                    "\"" + programPath + "\" \"%1\"");
    SetDefaultValue(CreateKey(kExtension), kTestClass);
}

JpgAssociation::TestClass::~TestClass() { RegDeleteTreeA(HKEY_CLASSES_ROOT, kTestClass); }

JpgAssociation::~JpgAssociation() {
    // There was no .jpg key before, so the whole key is removed, with anything created under it
    // since.
    if (!extensionKeyExisted_) {
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kExtension);
        return;
    }
    HKEY opened = nullptr;
    // When the key is gone or cannot be opened for writing, nothing is put back.
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kExtension, 0, KEY_WRITE, &opened) != ERROR_SUCCESS) return;
    KeyHandle key(opened);
    if (previousClass_) {
        RegSetValueExA(key.Get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(previousClass_->c_str()),
                       static_cast<DWORD>(previousClass_->size() + 1));
    } else {
        // There was no string default before, so the one set by the constructor is deleted.
        RegDeleteValueA(key.Get(), nullptr);
    }
}

}  // namespace tovaki::test
