// A fresh folder for one test's files, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>

namespace tovaki::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The path of name inside the folder, in the system's narrow encoding.
    std::string Path(const std::string& name) const { return (root_ / name).string(); }

private:
    std::filesystem::path root_;
};

}  // namespace tovaki::test
