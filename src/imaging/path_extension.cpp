/*
 * Finds a path's extension and lowers ASCII letters, both by walking the bytes left to right and
 * stepping over the trail byte after each code page 932 lead byte, so that byte is never read as a
 * letter, dot or separator.
 */
#include "imaging/path_extension.h"

namespace tovaki {

namespace {

bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace

std::string ExtensionOf(const std::string& path) {
    std::string::size_type dot = std::string::npos;
    for (std::string::size_type i = 0; i < path.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(path[i]);
        if (IsLeadByte(byte)) {
            ++i;  // its trail byte may look like "\" (0x5C) but is none
        } else if (byte == '\\' || byte == ':' || byte == '/') {
            // A separator forgets any earlier dot: "a.b\c" gives an empty extension.
            dot = std::string::npos;
        } else if (byte == '.') {
            dot = i;
        }
    }
    // Only the last dot counts, so "x.tar.gz" gives "gz".
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string LowerAscii(const std::string& text) {
    std::string lower = text;
    for (std::string::size_type i = 0; i < lower.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(lower[i]);
        if (IsLeadByte(byte))
            ++i;
        else if (byte >= 'A' && byte <= 'Z')
            lower[i] = static_cast<char>(byte - 'A' + 'a');
    }
    return lower;
}

}  // namespace tovaki
