// The parts of a path, as the program uses them everywhere, for paths in the
// ANSI code page and in UTF-16 alike. A separator is a "\" or ":" that is a
// character of its own, never the second byte of a double-byte character.
#pragma once

#include <string>
#include <string_view>

namespace tovaki {

// Everything after the last separator; the whole path when there is none.
std::string ExtractFileName(std::string_view path);
std::wstring ExtractFileName(std::wstring_view path);

// Everything up to the last separator, without that "\" unless it directly
// follows ":" or another "\": C:\a\x.bmp gives C:\a, C:\x.bmp gives C:\.
std::string ExtractFileDir(std::string_view path);
std::wstring ExtractFileDir(std::wstring_view path);

// From the last "." after the last separator to the end, the "." included;
// empty when there is no such ".".
std::string ExtractFileExt(std::string_view path);
std::wstring ExtractFileExt(std::wstring_view path);

// The path with its extension (as above) removed.
std::string RemoveFileExt(std::string_view path);
std::wstring RemoveFileExt(std::wstring_view path);

// The path followed by "\" unless its last character already is one.
std::string AddBackslash(std::string_view path);
std::wstring AddBackslash(std::wstring_view path);

// ASCII capitals turned into small letters; other bytes, double-byte
// characters included, unchanged.
std::string AsciiLower(std::string_view text);
std::wstring AsciiLower(std::wstring_view text);

}  // namespace tovaki
