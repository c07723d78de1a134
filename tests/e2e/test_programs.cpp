#include "test_programs.h"

namespace tovaki::test {
namespace {

// The build gives Unix paths; Wine's drive Z: is the Unix root.
std::string WinePath(std::string unixPath) {
    for (char& c : unixPath) {
        if (c == '/') c = '\\';
    }
    return "Z:" + unixPath;
}

}  // namespace

std::string TovakiExe() { return WinePath(TOVAKI_EXE_UNIX_PATH); }
std::string RecorderExe() { return WinePath(TOVAKI_RECORDER_UNIX_PATH); }
std::string BoxHelperExe() { return WinePath(TOVAKI_BOX_HELPER_UNIX_PATH); }

}  // namespace tovaki::test
