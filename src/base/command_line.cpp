#include "base/command_line.h"

#include <type_traits>

namespace tovaki {
namespace {

// Code units 1 to 32 separate arguments; a zero ends the line. Neither byte
// of a double-byte character, nor any UTF-16 unit outside ASCII, is one.
template <typename Char>
bool IsSeparator(Char c) {
    const auto unit = static_cast<std::make_unsigned_t<Char>>(c);
    return unit != 0 && unit <= ' ';
}

template <typename Char>
bool IsArgumentUnit(Char c) {
    return static_cast<std::make_unsigned_t<Char>>(c) > ' ';
}

// Reads one argument at p and returns the position after it.
template <typename Char>
const Char* NextArgument(const Char* p, std::basic_string<Char>& argument) {
    // Separators and empty quote pairs before the argument are skipped, in
    // any mixture.
    for (;;) {
        while (IsSeparator(*p)) ++p;
        if (p[0] == Char('"') && p[1] == Char('"')) {
            p += 2;
        } else {
            break;
        }
    }
    argument.clear();
    while (IsArgumentUnit(*p)) {
        if (*p == Char('"')) {
            // A quoted stretch runs to the next quote or the end of the line
            // and may hold separators; the quotes themselves are dropped.
            ++p;
            while (*p != Char(0) && *p != Char('"')) argument += *p++;
            if (*p != Char(0)) ++p;
        } else {
            argument += *p++;
        }
    }
    return p;
}

template <typename Char>
std::vector<std::basic_string<Char>> Split(const Char* line) {
    static constexpr Char kEmpty[] = {0};
    std::vector<std::basic_string<Char>> arguments;
    std::basic_string<Char> argument;
    const Char* p = NextArgument(line ? line : kEmpty, argument);
    arguments.push_back(argument);
    for (;;) {
        p = NextArgument(p, argument);
        if (argument.empty()) break;
        arguments.push_back(argument);
    }
    return arguments;
}

}  // namespace

std::vector<std::string> SplitCommandLine(const char* line) { return Split(line); }
std::vector<std::wstring> SplitCommandLine(const wchar_t* line) { return Split(line); }

}  // namespace tovaki
