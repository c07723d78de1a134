// Splitting the process's command line into the program's path and its
// arguments, code unit by code unit, the way the program has always done it:
// for the ANSI line byte by byte, for the UTF-16 line by UTF-16 code units.
#pragma once

#include <string>
#include <vector>

namespace tovaki {

// Element 0 is the program's own path; the arguments follow, up to (not
// including) the first one that comes out empty. Arguments of any length are
// taken whole.
std::vector<std::string> SplitCommandLine(const char* line);
std::vector<std::wstring> SplitCommandLine(const wchar_t* line);

}  // namespace tovaki
