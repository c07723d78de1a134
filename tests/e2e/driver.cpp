/*
 * Starts a program under test with CreateProcessA, optionally suspended, and then watches it from
 * outside by enumerating top-level windows and keeping only visible ones owned by its process id.
 * A window is matched either as a dialog box or by its exact caption text. Waiting goes through
 * PollForWindow, which retries a finder every 25 ms until it yields a window, the watched programs
 * have ended, or a tick-count deadline passes. StartEach creates every process suspended before
 * resuming any, and NextBoxOfAny reports which program's index owns the box it found.
 */
#include "driver.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace tovaki::test {
namespace {

// Pause between polls, in milliseconds as Sleep takes it.
constexpr Timeout kPollInterval = 25;
// Upper bound in milliseconds on how long Kill waits for a terminated process to be signaled.
constexpr Timeout kKillWait = 10000;

// Carries the search through EnumWindows' LPARAM; found stays nullptr until the callback accepts a
// window, and wanted is a reference valid only while FindTopLevel's caller keeps the string alive.
struct Search {
    DWORD processId;
    bool (*matches)(HWND, const std::string&);
    const std::string& wanted;
    HWND found;
};

// Returning FALSE stops EnumWindows at the first match, so of several matching windows only the
// first in enumeration order is found.
BOOL CALLBACK CheckTopLevel(HWND window, LPARAM searchPointer) {
    Search& search = *reinterpret_cast<Search*>(searchPointer);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // The owner check comes first, so the matcher only ever sees windows of this process.
    if (owner != search.processId || !IsWindowVisible(window) || !search.matches(window, search.wanted)) {
        return TRUE;
    }
    search.found = window;
    return FALSE;
}

// The string is unused; it exists only to fit the matcher pointer type shared with HasCaption.
bool IsDialog(HWND window, const std::string&) { return IsDialogBox(window); }
bool HasCaption(HWND window, const std::string& caption) { return TextOf(window) == caption; }

// Polls find until it gives a window, the program has ended, or time is up.
template <typename Find, typename Ended>
HWND PollForWindow(Find find, Ended ended, Timeout timeout) {
    // Example: tick count 1000 and timeout 500 give a deadline of 1500, checked after each failed
    // find.
    const ULONGLONG deadline = GetTickCount64() + timeout;
    for (;;) {
        // The finder runs before any check, so a window already present is returned even with a
        // zero timeout or an ended program.
        if (HWND window = find()) return window;
        // An ended program ends the wait at once instead of after the whole timeout.
        if (ended() || GetTickCount64() >= deadline) return nullptr;
        Sleep(kPollInterval);
    }
}

}  // namespace

Program::Program(const std::string& exePath, const std::string& arguments, bool suspended)
    : commandLine_("\"" + exePath + "\"" + (arguments.empty() ? "" : " " + arguments)) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // CreateProcessA may write into the command line.
    std::vector<char> line(commandLine_.begin(), commandLine_.end());
    // The copy is not terminated by itself, and CreateProcessA reads the line as a C string.
    line.push_back('\0');
    if (!CreateProcessA(exePath.c_str(), line.data(), nullptr, nullptr, FALSE, suspended ? CREATE_SUSPENDED : 0,
                        nullptr, nullptr, &startup, &info)) {
        // GetLastError is read right after the failed call, before anything can overwrite it.
        throw std::runtime_error("cannot start " + commandLine_ + ", error " + std::to_string(GetLastError()));
    }
    thread_.Reset(info.hThread);
    // The thread handle is kept only for a suspended start, where Resume needs it.
    if (!suspended) thread_.Reset(nullptr);
    process_.Reset(info.hProcess);
    processId_ = info.dwProcessId;
}

Program::~Program() { Kill(); }

void Program::Resume() {
    // Clearing thread_ makes Resume a no-op on later calls and on programs not started suspended.
    if (thread_) ResumeThread(thread_.Get());
    thread_.Reset(nullptr);
}

HWND Program::FindTopLevel(bool (*matches)(HWND, const std::string&), const std::string& wanted) const {
    Search search{processId_, matches, wanted, nullptr};
    EnumWindows(CheckTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A zero-timeout wait only polls the process handle, which is signaled once the process has ended.
bool Program::HasEnded() const { return WaitForSingleObject(process_.Get(), 0) == WAIT_OBJECT_0; }

HWND Program::VisibleBox() const { return FindTopLevel(IsDialog, {}); }

std::optional<Box> Program::NextBox(Timeout timeout) {
    HWND window = PollForWindow([&] { return FindTopLevel(IsDialog, {}); }, [&] { return HasEnded(); }, timeout);
    if (!window) return std::nullopt;
    return ReadBox(window);
}

HWND Program::FindWindowByCaption(const std::string& caption, Timeout timeout) {
    return PollForWindow([&] { return FindTopLevel(HasCaption, caption); }, [&] { return HasEnded(); },
                         timeout);
}

std::optional<DWORD> Program::WaitForExit(Timeout timeout) {
    // Both a timeout and a failed wait give an empty result.
    if (WaitForSingleObject(process_.Get(), timeout) != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD code = 0;
    GetExitCodeProcess(process_.Get(), &code);
    return code;
}

void Program::Kill() {
    // Does nothing for a program that has already ended, so calling Kill again is harmless.
    if (!process_ || HasEnded()) return;
    // The exit code 255 is what WaitForExit reports for a killed program.
    TerminateProcess(process_.Get(), 255);
    // Waiting here lets a following WaitForExit(0) see the process as ended.
    WaitForSingleObject(process_.Get(), kKillWait);
}

Programs StartEach(const std::string& exePath, const std::vector<std::string>& arguments) {
    Programs programs;
    programs.reserve(arguments.size());
    for (const std::string& argument : arguments)
        programs.push_back(std::make_unique<Program>(exePath, argument, true));
    // Resuming in a second loop, after all are created, starts the processes close together.
    for (const auto& program : programs) program->Resume();
    return programs;
}

std::optional<BoxOfProgram> NextBoxOfAny(const Programs& programs, Timeout timeout) {
    std::size_t owner = 0;
    HWND window = PollForWindow(
        [&]() -> HWND {
            // Programs are scanned in index order, so when two show boxes the lower index wins.
            for (std::size_t i = 0; i < programs.size(); ++i) {
                if (HWND box = programs[i]->VisibleBox()) {
                    owner = i;
                    return box;
                }
            }
            return nullptr;
        },
        [&] { return std::all_of(programs.begin(), programs.end(), [](const auto& p) { return p->HasEnded(); }); },
        timeout);
    if (!window) return std::nullopt;
    return BoxOfProgram{owner, ReadBox(window)};
}

}  // namespace tovaki::test
