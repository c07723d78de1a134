// Whole files written and read by the tests. They throw std::runtime_error
// when the system refuses. On Windows paths are in code page 932.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovaki::test {

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
std::string ReadFileText(const std::string& path);
bool FileExists(const std::string& path);  // an existing entry that is no folder

#ifdef _WIN32
// The short (8.3) form as the system gives it; Wine hashes these.
std::string ShortPath(const std::string& path);
#endif

}  // namespace tovaki::test
