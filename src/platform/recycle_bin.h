// Files deleted the way Explorer deletes them: into the Recycle Bin, from
// which the user can take them back.
#pragma once

#include <string>
#include <vector>

namespace tovaki {

enum class Recycled {
    Yes,       // in the Recycle Bin, or deleted for good after the user agreed
    Declined,  // the user chose to keep the file when warned
    Failed,    // the system could not delete it
};

enum class WhenPermanent {
    Warn,    // the system asks whether the file may go for good
    Delete,  // it goes for good without a question
};

// Deletes the file at path into the Recycle Bin without asking. Where the
// file cannot be recycled (its volume has no Recycle Bin, or the file is too
// large for it), it is deleted for good as the second argument says. No
// progress or error window of the system's is shown.
Recycled MoveToRecycleBin(const std::wstring& path, WhenPermanent whenPermanent);
// The same for several files in one operation: one warning at most. Failed
// when any of them is still there.
Recycled MoveToRecycleBin(const std::vector<std::wstring>& paths, WhenPermanent whenPermanent);

// Whether the volume of path keeps a Recycle Bin: fixed disks do; removable
// and network drives do not.
bool HasRecycleBin(const std::wstring& path);

}  // namespace tovaki
