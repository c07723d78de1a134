#include "app/long_path.h"

#include <windows.h>

#include <string_view>
#include <vector>

#include "base/mbcs.h"
#include "base/path.h"
#include "platform/win_handles.h"

namespace tovaki {
namespace {

// The old volume-label attribute; the system headers no longer name it.
constexpr DWORD kVolumeLabelAttribute = 0x8;

constexpr std::size_t kRootLength = 3;  // "C:\"

template <typename Char>
bool IsAsciiLetter(Char c) {
    return (c >= Char('A') && c <= Char('Z')) || (c >= Char('a') && c <= Char('z'));
}

template <typename Char>
bool IsUnsupportedElement(std::basic_string_view<Char> element) {
    return element.empty() || (element.size() <= 2 && element.find_first_not_of(Char('.')) == element.npos);
}

template <typename Char>
bool IsRefusedCharacter(Char c) {
    for (char refused : std::string_view("/:*?\"<>|"))
        if (c == static_cast<Char>(refused)) return true;
    return false;
}

// A drive root followed by elements separated by single backslashes. Only
// such a path is sure to shorten by one element at every step up; the other
// bytes refused here would make the search match something else than the
// element (wildcards) or stop the walk from reaching the root (":", "/").
template <typename Char>
bool IsSupportedPath(std::basic_string_view<Char> path) {
    if (path.size() < kRootLength || !IsAsciiLetter(path[0]) || path[1] != Char(':') ||
        path[2] != Char('\\')) {
        return false;
    }
    if (path.size() == kRootLength) return true;
    std::size_t elementStart = kRootLength;
    for (std::size_t i = kRootLength; i < path.size(); ++i) {
        if (StartsDoubleByte(path, i)) {
            ++i;  // its second byte may be 0x5C and still be no separator
            continue;
        }
        if (path[i] == Char('\\')) {
            if (IsUnsupportedElement(path.substr(elementStart, i - elementStart))) return false;
            elementStart = i + 1;
        } else if (IsRefusedCharacter(path[i])) {
            return false;
        }
    }
    return !IsUnsupportedElement(path.substr(elementStart));
}

template <typename String, typename Lookup>
String Expand(const String& path, const Lookup& findLongName) {
    if (!IsSupportedPath(std::basic_string_view<typename String::value_type>(path))) return path;

    // From the last element up to the root, each looked up once. A loop
    // rather than recursion: an argument may hold thousands of elements.
    std::vector<String> names;
    String current = path;
    while (current.size() != kRootLength) {
        String name = findLongName(current);
        if (name.empty() && !names.empty()) name = ExtractFileName(current);
        names.push_back(std::move(name));
        current = ExtractFileDir(current);
    }

    String result = current;  // the root, its letter in the case given
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        result = AddBackslash(result) + *name;
    }
    return result;
}

}  // namespace

std::string FindLongName(const std::string& path) {
    WIN32_FIND_DATAA entry;
    FindHandle search(NullIfInvalid(FindFirstFileA(path.c_str(), &entry)));
    if (!search) return {};
    while ((entry.dwFileAttributes & kVolumeLabelAttribute) != 0) {
        if (!FindNextFileA(search.Get(), &entry)) return {};
    }
    return entry.cFileName;
}

std::wstring FindLongName(const std::wstring& path) {
    WIN32_FIND_DATAW entry;
    FindHandle search(NullIfInvalid(FindFirstFileW(path.c_str(), &entry)));
    if (!search) return {};
    while ((entry.dwFileAttributes & kVolumeLabelAttribute) != 0) {
        if (!FindNextFileW(search.Get(), &entry)) return {};
    }
    return entry.cFileName;
}

std::string ExpandLongPath(const std::string& path) {
    return Expand(path, [](const std::string& p) { return FindLongName(p); });
}

std::wstring ExpandLongPath(const std::wstring& path) {
    return Expand(path, [](const std::wstring& p) { return FindLongName(p); });
}

std::string ExpandLongPath(const std::string& path, const LongNameLookup& findLongName) {
    return Expand(path, findLongName);
}

}  // namespace tovaki
