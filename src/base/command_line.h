// Splitting the process's command line into the program's path and its
// arguments, byte by byte, the way the program has always done it.
#pragma once

#include <string>
#include <vector>

namespace tovaki {

// Element 0 is the program's own path; the arguments follow, up to (not
// including) the first one that comes out empty. Arguments of any length are
// taken whole.
std::vector<std::string> SplitCommandLine(const char* line);

}  // namespace tovaki
