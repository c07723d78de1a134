// The program's entry routine: prepares the application and both dialogs,
// reads the settings, and runs a conversion or the settings dialog.
#pragma once

#include <string>

namespace tovaki {

// An existing entry of the file system that is no folder.
bool IsExistingFile(const std::wstring& path);

// Runs the program for the given command line (UTF-16, as the system
// keeps it, so that every file name arrives whole); returns the exit code: 0
// after either run, 1 after the report of an error that reached the top.
int Startup(const wchar_t* commandLine);

}  // namespace tovaki
