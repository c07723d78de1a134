// The extension of a path, as the picture holder chooses its graphic class.
#pragma once

#include <string>

namespace tovaki {

// The text after the last "." that follows the last separator ("\", ":" or
// "/"), without the dot; empty when there is none. Paths are code page 932:
// the second byte of a double-byte character is never a separator or a dot.
std::string ExtensionOf(const std::string& path);

// Small letters for A to Z; bytes of double-byte characters stay as they are.
std::string LowerAscii(const std::string& text);

}  // namespace tovaki
