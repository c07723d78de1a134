#include "base/command_line.h"

namespace tovaki {
namespace {

// Bytes 1 to 32 separate arguments; a zero byte ends the line.
bool IsSeparator(char c) {
    unsigned char byte = static_cast<unsigned char>(c);
    return byte != 0 && byte <= ' ';
}

// Reads one argument at p and returns the position after it.
const char* NextArgument(const char* p, std::string& argument) {
    // Separators and empty quote pairs before the argument are skipped, in
    // any mixture.
    for (;;) {
        while (IsSeparator(*p)) ++p;
        if (p[0] == '"' && p[1] == '"') {
            p += 2;
        } else {
            break;
        }
    }
    argument.clear();
    while (static_cast<unsigned char>(*p) > ' ') {
        if (*p == '"') {
            // A quoted stretch runs to the next quote or the end of the line
            // and may hold separators; the quotes themselves are dropped.
            ++p;
            while (*p != '\0' && *p != '"') argument += *p++;
            if (*p != '\0') ++p;
        } else {
            argument += *p++;
        }
    }
    return p;
}

}  // namespace

std::vector<std::string> SplitCommandLine(const char* line) {
    std::vector<std::string> arguments;
    std::string argument;
    const char* p = NextArgument(line ? line : "", argument);
    arguments.push_back(argument);
    for (;;) {
        p = NextArgument(p, argument);
        if (argument.empty()) break;
        arguments.push_back(argument);
    }
    return arguments;
}

}  // namespace tovaki
