// A fresh folder for one test's files, named after a hint, removed with
// everything in it at the end. On Windows its path is the long form with
// every name as stored, in code page 932.
#pragma once

#include <string>

namespace tovaki::test {

class TempFolder {
public:
    explicit TempFolder(const std::string& hint = "tovaki test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string Path(const std::string& name) const;
    // A folder inside, made now; returns its path.
    std::string MakeFolder(const std::string& name) const;

private:
    std::string path_;
};

// Removes a folder and everything in it, read-only, hidden and system
// entries included; for folders a test must make elsewhere.
void RemoveTree(const std::string& path);

}  // namespace tovaki::test
