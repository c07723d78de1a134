// Double-byte characters of the ANSI code page (932 on the systems the
// program is made for): a lead byte and the byte after it form one character,
// and a 0x5C byte in second place (as in 表 or ソ) is no backslash.
#pragma once

#include <cstddef>
#include <string_view>

namespace tovaki {

bool IsLeadByte(unsigned char byte);

// The byte index of the last character of the text, or npos when empty.
std::size_t LastCharIndex(std::string_view text);

// Whether the text's last character is the single-byte character c.
bool EndsWithChar(std::string_view text, char c);

}  // namespace tovaki
