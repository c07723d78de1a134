// Runs a program under test as the shell would start it, and sees what a user
// at the screen would see: the boxes it shows and the windows it opens.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "box.h"
#include "platform/win_handles.h"

namespace tovaki::test {

class Program {
public:
    // Starts exePath with the command line "exePath" (quoted), followed by a
    // space and arguments exactly as given when arguments is not empty.
    // Throws std::runtime_error when the process cannot be created.
    // A suspended program runs from Resume on.
    Program(const std::string& exePath, const std::string& arguments, bool suspended = false);
    // A program still running (a failed test) is killed.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const std::string& CommandLine() const { return commandLine_; }
    DWORD ProcessId() const { return processId_; }

    // The next visible top-level dialog box of the program. Empty when the
    // program ends without one or none comes within the timeout.
    std::optional<Box> NextBox(Timeout timeout = kWaitLimit);

    // A visible top-level window of the program with this caption, such as
    // the settings dialog; nullptr when none comes within the timeout.
    HWND FindWindowByCaption(const std::string& caption, Timeout timeout = kWaitLimit);

    // The exit code; empty when the program is still running at the timeout.
    std::optional<DWORD> WaitForExit(Timeout timeout = kWaitLimit);

    void Kill();
    void Resume();

    // The visible top-level dialog box of the program now, or nullptr.
    HWND VisibleBox() const;
    bool HasEnded() const;

private:
    HWND FindTopLevel(bool (*matches)(HWND, const std::string&), const std::string& wanted) const;

    std::string commandLine_;
    KernelHandle process_;
    KernelHandle thread_;  // held while suspended
    DWORD processId_ = 0;
};

using Programs = std::vector<std::unique_ptr<Program>>;

// Starts exePath once for each of the arguments, all within a few
// milliseconds, as the shell starts one process per file of a selection.
// (Under Wine CreateProcess waits for the new process to set itself up, a
// quarter of a second each here; the processes are therefore created
// suspended and then set running one right after the other.)
Programs StartEach(const std::string& exePath, const std::vector<std::string>& arguments);

struct BoxOfProgram {
    std::size_t program;  // its index among the programs
    Box box;
};

// The next visible top-level dialog box of whichever of the programs shows
// one. Empty when all of them end without one or none comes within the
// timeout.
std::optional<BoxOfProgram> NextBoxOfAny(const Programs& programs, Timeout timeout = kWaitLimit);

}  // namespace tovaki::test
