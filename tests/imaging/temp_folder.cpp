/*
 * Picks random names under the system temp folder until create_directory makes a new one, and
 * removes that tree on destruction, ignoring errors.
 */
#include "temp_folder.h"

#include <random>
#include <system_error>

namespace tovaki::test {

TempFolder::TempFolder() {
    std::random_device random;
    for (;;) {
        root_ = std::filesystem::temp_directory_path() / ("tovaki-imaging-" + std::to_string(random()));
        if (std::filesystem::create_directory(root_)) return;
    }
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

}  // namespace tovaki::test
