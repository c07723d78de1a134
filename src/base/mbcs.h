// Characters of the program's texts. In the ANSI code page (932 on the
// systems the program is made for) a lead byte and the byte after it form
// one character, and a 0x5C byte in second place (as in 表 or ソ) is no
// backslash. In UTF-16 no code unit of a character outside ASCII is ever an
// ASCII character, so every code unit below 0x80 stands for itself.
#pragma once

#include <cstddef>
#include <string_view>

namespace tovaki {

bool IsLeadByte(unsigned char byte);

// Whether the code unit at i starts a two-unit character of the code page.
inline bool StartsDoubleByte(std::string_view text, std::size_t i) {
    return IsLeadByte(static_cast<unsigned char>(text[i]));
}
inline bool StartsDoubleByte(std::wstring_view, std::size_t) { return false; }

// The index of the last character of the text, or npos when empty.
std::size_t LastCharIndex(std::string_view text);
std::size_t LastCharIndex(std::wstring_view text);

// Whether the text's last character is the ASCII character c.
bool EndsWithChar(std::string_view text, char c);
bool EndsWithChar(std::wstring_view text, char c);

}  // namespace tovaki
