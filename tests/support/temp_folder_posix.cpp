/*
 * Creates a uniquely named folder under the system temporary directory and deletes it with its
 * contents when the TempFolder is destroyed. Names join the hint, the process id and a counter
 * shared by all instances in the process. RemoveTree first grants owner permissions down the tree,
 * then removes everything, ignoring errors.
 */
#include "temp_folder.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace tovaki::test {
namespace fs = std::filesystem;
namespace {

// A folder without write or search permission would keep what it holds.
void MakeRemovable(const fs::path& folder) {
    std::error_code ignored;
    // Adds owner read, write and search bits without clearing others, before listing, so a locked
    // folder can be entered and emptied.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::directory_iterator entry(folder, ignored);
    for (; entry != fs::directory_iterator(); entry.increment(ignored)) {
        // Symlinked folders are not followed, so permissions outside the tree stay untouched.
        if (entry->is_directory(ignored) && !entry->is_symlink(ignored)) MakeRemovable(entry->path());
    }
}

}  // namespace

TempFolder::TempFolder(const std::string& hint) {
    static std::atomic<int> counter{0};
    const std::string base =
        (fs::temp_directory_path() / hint).string() + " " + std::to_string(getpid()) + "-";
    // A name may be taken by a folder that a killed run left behind.
    for (;;) {
        path_ = base + std::to_string(++counter);
        std::error_code error;
        // create_directory returns false without an error when the name exists, so the loop tries
        // the next number; any other error throws.
        if (fs::create_directory(path_, error)) return;
        if (error) throw std::runtime_error("cannot create " + path_ + ": " + error.message());
    }
}

TempFolder::~TempFolder() { RemoveTree(path_); }

std::string TempFolder::Path(const std::string& name) const { return path_ + "/" + name; }

std::string TempFolder::MakeFolder(const std::string& name) const {
    std::string folder = Path(name);
    if (!fs::create_directory(folder)) throw std::runtime_error("cannot create " + folder);
    return folder;
}

void RemoveTree(const std::string& path) {
    MakeRemovable(path);
    std::error_code ignored;
    // Errors are ignored, so the destructor never throws.
    fs::remove_all(path, ignored);
}

}  // namespace tovaki::test
