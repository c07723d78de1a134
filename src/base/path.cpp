#include "base/path.h"

#include "base/mbcs.h"

namespace tovaki {
namespace {

constexpr std::size_t npos = std::string_view::npos;

struct Marks {
    std::size_t separator = npos;  // the last "\" or ":"
    std::size_t dot = npos;        // the last "." after it
};

Marks FindMarks(std::string_view path) {
    Marks marks;
    for (std::size_t i = 0; i < path.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(path[i]);
        if (IsLeadByte(byte)) {
            ++i;
        } else if (byte == '\\' || byte == ':') {
            marks.separator = i;
            marks.dot = npos;
        } else if (byte == '.') {
            marks.dot = i;
        }
    }
    return marks;
}

}  // namespace

std::string ExtractFileName(std::string_view path) {
    Marks marks = FindMarks(path);
    return std::string(marks.separator == npos ? path : path.substr(marks.separator + 1));
}

std::string ExtractFileDir(std::string_view path) {
    Marks marks = FindMarks(path);
    if (marks.separator == npos) return {};
    std::size_t end = marks.separator;
    // A ":" stays, and so does a "\" behind ":" or "\": a root keeps its
    // backslash.
    bool drop =
        path[end] == '\\' && end > 0 && path[end - 1] != ':' && !EndsWithChar(path.substr(0, end), '\\');
    return std::string(path.substr(0, drop ? end : end + 1));
}

std::string ExtractFileExt(std::string_view path) {
    Marks marks = FindMarks(path);
    return marks.dot == npos ? std::string() : std::string(path.substr(marks.dot));
}

std::string RemoveFileExt(std::string_view path) {
    Marks marks = FindMarks(path);
    return std::string(path.substr(0, marks.dot == npos ? path.size() : marks.dot));
}

std::string AddBackslash(std::string_view path) {
    std::string result(path);
    if (!EndsWithChar(path, '\\')) result += '\\';
    return result;
}

std::string AsciiLower(std::string_view text) {
    std::string result(text);
    for (std::size_t i = 0; i < result.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(result[i]);
        if (IsLeadByte(byte)) {
            ++i;
        } else if (byte >= 'A' && byte <= 'Z') {
            result[i] = static_cast<char>(byte - 'A' + 'a');
        }
    }
    return result;
}

}  // namespace tovaki
