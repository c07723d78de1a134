/*
 * Splits paths into directory, name and extension with one left-to-right scan, FindMarks, that
 * every function shares. The scan skips the second unit of each double-byte character, so a 0x5C
 * there never counts as a separator. Each template serves byte and UTF-16 strings alike; for
 * UTF-16, StartsDoubleByte is always false, so every unit is looked at.
 */
#include "base/path.h"

#include "base/mbcs.h"

namespace tovaki {
namespace {

template <typename Char>
using View = std::basic_string_view<Char>;
template <typename Char>
using String = std::basic_string<Char>;

constexpr std::size_t npos = std::string_view::npos;

struct Marks {
    std::size_t separator = npos;  // the last "\" or ":"
    std::size_t dot = npos;        // the last "." after it
};

template <typename Char>
Marks FindMarks(View<Char> path) {
    Marks marks;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (StartsDoubleByte(path, i)) {
            ++i;
        } else if (path[i] == Char('\\') || path[i] == Char(':')) {
            marks.separator = i;
            // A separator after a dot drops that dot: "a.b\c" has no extension.
            marks.dot = npos;
        } else if (path[i] == Char('.')) {
            marks.dot = i;
        }
    }
    return marks;
}

template <typename Char>
String<Char> FileName(View<Char> path) {
    Marks marks = FindMarks(path);
    // ":" also separates, so "C:x.bmp" gives "x.bmp".
    return String<Char>(marks.separator == npos ? path : path.substr(marks.separator + 1));
}

template <typename Char>
String<Char> FileDir(View<Char> path) {
    Marks marks = FindMarks(path);
    if (marks.separator == npos) return {};
    std::size_t end = marks.separator;
    // A ":" stays, and so does a "\" behind ":" or "\": a root keeps its
    // backslash.
    bool drop = path[end] == Char('\\') && end > 0 && path[end - 1] != Char(':') &&
                !EndsWithChar(path.substr(0, end), '\\');
    return String<Char>(path.substr(0, drop ? end : end + 1));
}

template <typename Char>
String<Char> FileExt(View<Char> path) {
    Marks marks = FindMarks(path);
    // The dot is kept, so "name." gives ".".
    return marks.dot == npos ? String<Char>() : String<Char>(path.substr(marks.dot));
}

template <typename Char>
String<Char> WithoutExt(View<Char> path) {
    Marks marks = FindMarks(path);
    return String<Char>(path.substr(0, marks.dot == npos ? path.size() : marks.dot));
}

template <typename Char>
String<Char> WithBackslash(View<Char> path) {
    String<Char> result(path);
    // An empty path becomes "\" alone.
    if (!EndsWithChar(path, '\\')) result += Char('\\');
    return result;
}

template <typename Char>
String<Char> Lower(View<Char> text) {
    String<Char> result(text);
    for (std::size_t i = 0; i < result.size(); ++i) {
        // A second byte that falls in 'A'..'Z' is skipped, not lowered; the test reads the
        // unchanged view, whose lead bytes match the copy's, since only bytes below 0x80 are ever
        // changed.
        if (StartsDoubleByte(text, i)) {
            ++i;
        } else if (result[i] >= Char('A') && result[i] <= Char('Z')) {
            result[i] = static_cast<Char>(result[i] - Char('A') + Char('a'));
        }
    }
    return result;
}

}  // namespace

std::string ExtractFileName(std::string_view path) { return FileName(path); }
std::wstring ExtractFileName(std::wstring_view path) { return FileName(path); }
std::string ExtractFileDir(std::string_view path) { return FileDir(path); }
std::wstring ExtractFileDir(std::wstring_view path) { return FileDir(path); }
std::string ExtractFileExt(std::string_view path) { return FileExt(path); }
std::wstring ExtractFileExt(std::wstring_view path) { return FileExt(path); }
std::string RemoveFileExt(std::string_view path) { return WithoutExt(path); }
std::wstring RemoveFileExt(std::wstring_view path) { return WithoutExt(path); }
std::string AddBackslash(std::string_view path) { return WithBackslash(path); }
std::wstring AddBackslash(std::wstring_view path) { return WithBackslash(path); }
std::string AsciiLower(std::string_view text) { return Lower(text); }
std::wstring AsciiLower(std::wstring_view text) { return Lower(text); }

}  // namespace tovaki
