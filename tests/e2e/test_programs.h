// Where the programs of the end-to-end tests lie, as Windows paths.
#pragma once

#include <string>

namespace tovaki::test {

std::string TovakiExe();
std::string RecorderExe();   // stands in for "open with" programs and the .jpg association
std::string BoxHelperExe();  // shows a message box of its own, to prove the driver

}  // namespace tovaki::test
