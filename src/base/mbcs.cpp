#include "base/mbcs.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tovaki {

bool IsLeadByte(unsigned char byte) {
#ifdef _WIN32
    return IsDBCSLeadByte(byte) != FALSE;
#else
    // Code page 932, which is what the program speaks everywhere else.
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
#endif
}

std::size_t LastCharIndex(std::string_view text) {
    std::size_t last = std::string_view::npos;
    for (std::size_t i = 0; i < text.size();) {
        last = i;
        // A lead byte at the very end stands alone.
        i += IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    }
    return last;
}

bool EndsWithChar(std::string_view text, char c) {
    std::size_t last = LastCharIndex(text);
    return last != std::string_view::npos && last == text.size() - 1 && text[last] == c;
}

}  // namespace tovaki
