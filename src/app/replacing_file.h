// A file written under a temporary name beside its destination, which takes
// the destination's name only when it is complete: the destination never
// holds a part of the new file, and an old file of that name survives every
// failure.
#pragma once

#include <string>

#include "base/file.h"

namespace tovaki {

class ReplacingFile {
public:
    // Creates the temporary file in the destination's folder. EFCreateError
    // naming the destination when it cannot be made.
    explicit ReplacingFile(std::wstring destination);
    // Without Commit, the temporary file is closed and removed.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // The temporary file, to write the contents to.
    File& Contents() { return file_; }

    // Closes the temporary file (EWriteError when the system reports a
    // failed write) and gives it the destination's name. An old file of that
    // name goes to the Recycle Bin where its volume has one, and is replaced
    // where it has none. EFCreateError naming the destination when it is a
    // folder or write-protected, or the name cannot be taken.
    void Commit();

private:
    std::wstring destination_;
    std::wstring temporary_;
    File file_;
    bool committed_ = false;
};

}  // namespace tovaki
