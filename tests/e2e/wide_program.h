// A program under test started with a command line in UTF-16, as the shell
// starts a verb's command on a name that code page 932 cannot hold
// (CreateProcessW), or adopted from the shell that started it. Header only:
// the test sources are all the end-to-end suite compiles of its own.
#pragma once

#include <windows.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "box.h"
#include "platform/win_handles.h"

namespace tovaki::test {

class WideProgram {
public:
    // Starts exePath with the command line "exePath" (quoted), followed by a
    // space and arguments exactly as given when arguments is not empty.
    // Throws std::runtime_error when the process cannot be created.
    WideProgram(const std::wstring& exePath, const std::wstring& arguments) {
        const std::wstring commandLine =
            L"\"" + exePath + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        // CreateProcessW may write into the command line.
        std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
        line.push_back(L'\0');
        if (!CreateProcessW(exePath.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &info)) {
            throw std::runtime_error("cannot start a program, error " + std::to_string(GetLastError()));
        }
        CloseHandle(info.hThread);
        process_.Reset(info.hProcess);
        processId_ = info.dwProcessId;
    }

    // A process started elsewhere (ShellExecuteExW's hProcess), owned from now.
    explicit WideProgram(HANDLE process) : process_(process), processId_(GetProcessId(process)) {}

    // A program still running (a failed test) is killed.
    ~WideProgram() {
        if (!process_ || Ended()) return;
        TerminateProcess(process_.Get(), 255);
        WaitForSingleObject(process_.Get(), kWaitLimit);
    }
    WideProgram(const WideProgram&) = delete;
    WideProgram& operator=(const WideProgram&) = delete;

    // As Program's: the next visible top-level dialog box of the program, a
    // visible top-level window of it with this caption, the exit code; empty
    // when nothing comes within the timeout or the program ends first.
    std::optional<Box> NextBox(Timeout timeout = kWaitLimit) {
        HWND window = WaitForWindow([](HWND w) { return IsDialogBox(w); }, timeout);
        if (!window) return std::nullopt;
        return ReadBox(window);
    }

    HWND FindWindowByCaption(const std::string& caption, Timeout timeout = kWaitLimit) {
        return WaitForWindow([&](HWND w) { return TextOf(w) == caption; }, timeout);
    }

    std::optional<DWORD> WaitForExit(Timeout timeout = kWaitLimit) {
        if (WaitForSingleObject(process_.Get(), timeout) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(process_.Get(), &code);
        return code;
    }

private:
    template <typename Matches>
    struct Search {
        DWORD processId;
        const Matches& matches;
        HWND found;
    };

    template <typename Matches>
    static BOOL CALLBACK CheckTopLevel(HWND window, LPARAM searchPointer) {
        auto& search = *reinterpret_cast<Search<Matches>*>(searchPointer);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != search.processId || !IsWindowVisible(window) || !search.matches(window)) return TRUE;
        search.found = window;
        return FALSE;
    }

    bool Ended() const { return WaitForSingleObject(process_.Get(), 0) == WAIT_OBJECT_0; }

    // Polls until a window matches, the program has ended, or time is up.
    template <typename Matches>
    HWND WaitForWindow(const Matches& matches, Timeout timeout) const {
        const ULONGLONG deadline = GetTickCount64() + timeout;
        for (;;) {
            Search<Matches> search{processId_, matches, nullptr};
            EnumWindows(CheckTopLevel<Matches>, reinterpret_cast<LPARAM>(&search));
            if (search.found) return search.found;
            if (Ended() || GetTickCount64() >= deadline) return nullptr;
            Sleep(25);
        }
    }

    KernelHandle process_;
    DWORD processId_ = 0;
};

// A Windows path of the tests (code page 932) in UTF-16.
inline std::wstring Widen(const std::string& path) {
    const int size = static_cast<int>(path.size());
    const int length = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
    if (length <= 0 && size > 0) throw std::runtime_error("not code page 932: " + path);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, path.data(), size, wide.data(), length);
    return wide;
}

}  // namespace tovaki::test
