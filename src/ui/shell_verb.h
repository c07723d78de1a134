// The program's entry in the Explorer context menu of bitmap files: the verb
// "Tovaki" of the .bmp file class under HKEY_CLASSES_ROOT, whose command runs
// the program with the chosen file as its only argument.
#pragma once

#include <windows.h>

#include <string>

#include "base/file_path.h"

namespace tovaki {

// Registers the verb for the running program. Raises ERegistryException when
// a value cannot be read or written; what was written before stays.
void RegisterShellVerb();

// The same for the program at programPath. The command is stored in UTF-16,
// so that a program in any folder starts; the other keys and values are
// ANSI texts.
void RegisterShellVerbFor(const FilePath& programPath);

// The full path of a loaded module, the running program by default, exactly
// as the system has it. A path longer than MAX_PATH is read whole: a cut one
// would register a command that starts nothing.
std::wstring ProgramPath(HMODULE module = nullptr);

}  // namespace tovaki
