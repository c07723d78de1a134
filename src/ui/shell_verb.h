// The program's entry in the Explorer context menu of bitmap files: the verb
// "Tovaki" of the .bmp file class under HKEY_CLASSES_ROOT, whose command runs
// the program with the chosen file as its only argument.
#pragma once

#include <windows.h>

#include <string>

namespace tovaki {

// Registers the verb for the running program. Raises ERegistryException when
// a value cannot be read or written; what was written before stays.
void RegisterShellVerb();

// The same for the program at programPath.
void RegisterShellVerbFor(const std::string& programPath);

// The full path of a loaded module, the running program by default. A path
// longer than MAX_PATH is read whole: a cut one would register a command
// that starts nothing.
std::string ProgramPath(HMODULE module = nullptr);

}  // namespace tovaki
