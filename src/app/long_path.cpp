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

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsUnsupportedElement(std::string_view element) {
    return element.empty() || element == "." || element == "..";
}

// A drive root followed by elements separated by single backslashes. Only
// such a path is sure to shorten by one element at every step up; the other
// bytes refused here would make the search match something else than the
// element (wildcards) or stop the walk from reaching the root (":", "/").
bool IsSupportedPath(std::string_view path) {
    if (path.size() < kRootLength || !IsAsciiLetter(path[0]) || path[1] != ':' || path[2] != '\\') {
        return false;
    }
    if (path.size() == kRootLength) return true;
    std::size_t elementStart = kRootLength;
    for (std::size_t i = kRootLength; i < path.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(path[i]);
        if (IsLeadByte(byte)) {
            ++i;  // its second byte may be 0x5C and still be no separator
            continue;
        }
        if (byte == '\\') {
            if (IsUnsupportedElement(path.substr(elementStart, i - elementStart))) return false;
            elementStart = i + 1;
        } else if (std::string_view("/:*?\"<>|").find(static_cast<char>(byte)) != std::string_view::npos) {
            return false;
        }
    }
    return !IsUnsupportedElement(path.substr(elementStart));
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

std::string ExpandLongPath(const std::string& path) { return ExpandLongPath(path, FindLongName); }

std::string ExpandLongPath(const std::string& path, const LongNameLookup& findLongName) {
    if (!IsSupportedPath(path)) return path;

    // From the last element up to the root, each looked up once. A loop
    // rather than recursion: an argument may hold thousands of elements.
    std::vector<std::string> names;
    std::string current = path;
    while (current.size() != kRootLength) {
        std::string name = findLongName(current);
        if (name.empty() && !names.empty()) name = ExtractFileName(current);
        names.push_back(std::move(name));
        current = ExtractFileDir(current);
    }

    std::string result = current;  // the root, its letter in the case given
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        result = AddBackslash(result) + *name;
    }
    return result;
}

}  // namespace tovaki
