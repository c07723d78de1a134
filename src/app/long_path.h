// Long path resolution, for paths in the ANSI code page and in UTF-16 alike:
// the shell may pass the bitmap with short (8.3) names
// for the file and its folders. The JPEG is named after the long name, and the
// report shows long folder names, so every element below the drive root is
// replaced by the name the file system stores for it.
#pragma once

#include <functional>
#include <string>

namespace tovaki {

// The stored (long) name of the path's last element, in the letter case on
// disk; empty when the search finds nothing. Hidden, system and folder
// entries are found like plain files; only a volume label is passed over.
std::string FindLongName(const std::string& path);
std::wstring FindLongName(const std::wstring& path);

// The path with every element below the drive root replaced by its long
// name, the drive root kept as given. An element that is not found:
// - the last one (a file that vanished) comes back empty behind its
//   separator, so C:\DIR~1\GONE.BMP becomes C:\Directory\ ;
// - a folder keeps the name as given, so that the result still names the
//   same file rather than one in a parent folder.
// Only a path of the form drive letter, ":", "\" and elements separated by
// single backslashes is resolved; any other input (network, relative or
// drive-relative paths, forward slashes, empty elements, "." or "..",
// wildcards) comes back unchanged.
std::string ExpandLongPath(const std::string& path);
std::wstring ExpandLongPath(const std::wstring& path);

// The same walk with the lookup of one element passed in (FindLongName for
// the real thing), so that lookups the file system cannot be made to fail on
// demand can be shown.
using LongNameLookup = std::function<std::string(const std::string& path)>;
std::string ExpandLongPath(const std::string& path, const LongNameLookup& findLongName);

}  // namespace tovaki
