// Between the program's ANSI texts, in code page 932 (Shift-JIS), and wide
// texts: UTF-16 on Windows, where file names live in it, and the C library's
// wide characters elsewhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovaki {

// The code page 932 text as a wide text. A byte that starts no character
// comes out as the system's replacement character.
std::wstring FromCodePage932(std::string_view text);

// The wide text in code page 932, or nothing when one of its characters has
// no exact equivalent there (no best fit: U+301C WAVE DASH is not the
// full-width tilde, é is not e).
std::optional<std::string> ToCodePage932(std::wstring_view text);

// The same, with "?" for each character that has no equivalent: for texts
// that are only shown, never used as names.
std::string ToCodePage932Lossy(std::wstring_view text);

}  // namespace tovaki
