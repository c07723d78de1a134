/*
 * Finds where characters end in the program's texts. LastCharIndexOf walks a byte string from its
 * start, stepping over two units at each lead byte, because a second byte such as 0x5C cannot be
 * recognised on its own; EndsWith builds on that walk, and the path functions use it to tell a
 * real backslash from a second byte. UTF-16 needs no walk.
 */
#include "base/mbcs.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tovaki {
namespace {

template <typename Char>
std::size_t LastCharIndexOf(std::basic_string_view<Char> text) {
    std::size_t last = std::basic_string_view<Char>::npos;
    for (std::size_t i = 0; i < text.size();) {
        last = i;
        // A lead byte at the very end stands alone.
        i += StartsDoubleByte(text, i) && i + 1 < text.size() ? 2 : 1;
    }
    return last;
}

template <typename Char>
bool EndsWith(std::basic_string_view<Char> text, char c) {
    std::size_t last = LastCharIndexOf(text);
    // When the last character is two units long, last is size-2 and the 0x5C behind it is never
    // compared; the npos test comes first because size()-1 wraps on an empty text.
    return last != std::basic_string_view<Char>::npos && last == text.size() - 1 &&
           text[last] == static_cast<Char>(c);
}

}  // namespace

bool IsLeadByte(unsigned char byte) {
#ifdef _WIN32
    return IsDBCSLeadByte(byte) != FALSE;
#else
    // Code page 932, which is what the program speaks everywhere else.
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
#endif
}

std::size_t LastCharIndex(std::string_view text) { return LastCharIndexOf(text); }
std::size_t LastCharIndex(std::wstring_view text) {
    // Every UTF-16 unit below 0x80 stands alone, so the last unit is the last character.
    return text.empty() ? std::wstring_view::npos : text.size() - 1;
}

bool EndsWithChar(std::string_view text, char c) { return EndsWith(text, c); }
bool EndsWithChar(std::wstring_view text, char c) { return EndsWith(text, c); }

}  // namespace tovaki
