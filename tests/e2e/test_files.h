// Files and folders that the end-to-end tests make for themselves, all named
// by Windows paths in code page 932.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovaki::e2e {

// A fresh folder in the temporary folder, named after hint, in its long form
// with every name as stored; removed with all it holds at the end.
class TempFolder {
public:
    explicit TempFolder(const std::string& hint = "tovaki e2e");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string Path(const std::string& name) const { return path_ + "\\" + name; }
    // A folder inside, made now; returns its path.
    std::string MakeFolder(const std::string& name) const;

private:
    std::string path_;
};

// A valid 24-bit bottom-up Windows bitmap of width x height pixels in a
// gradient, so that every pixel differs from its neighbours.
std::vector<std::uint8_t> MakeBitmap24(int width, int height);

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::string ReadFileText(const std::string& path);
bool FileExists(const std::string& path);  // an existing entry that is no folder

// The short (8.3) form as the system gives it; Wine hashes these.
std::string ShortPath(const std::string& path);

}  // namespace tovaki::e2e
