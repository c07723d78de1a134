// Times a Windows program as a user meets it: from its start to the moment
// it waits for the user at a box it shows (or to its exit, for a program
// that shows none), and reads its peak working set. Then it closes the box
// and waits for the program to end.
//
//   tovaki_exe_timer PROGRAM [ARGUMENTS...]
//
// Prints one line: "<milliseconds> <peak MiB> <exit code> box|exit".
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
    DWORD process;
    HWND box = nullptr;
};

// A visible dialog window of the process: our boxes and the system's.
BOOL CALLBACK FindBox(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->process || !IsWindowVisible(window)) return TRUE;
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (std::wstring(name) != L"#32770") return TRUE;
    search->box = window;
    return FALSE;
}

std::wstring Quoted(const wchar_t* argument) { return L"\"" + std::wstring(argument) + L"\""; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tovaki_exe_timer PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    std::wstring commandLine = Quoted(argv[1]);
    for (int i = 2; i < argc; ++i) commandLine += L" " + Quoted(argv[i]);

    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "cannot start the program (error %lu)\n", GetLastError());
        return 2;
    }

    // Until a box shows or the program ends; a short sleep between looks
    // keeps the watching from taking the program's time.
    // The peak is read at every look too: once a program has ended, the
    // system may no longer tell.
    Search search{process.dwProcessId};
    bool exited = false;
    SIZE_T peak = 0;
    auto notePeak = [&] {
        PROCESS_MEMORY_COUNTERS memory{};
        memory.cb = sizeof memory;
        if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory) &&
            memory.PeakWorkingSetSize > peak)
            peak = memory.PeakWorkingSetSize;
    };
    for (;;) {
        notePeak();
        if (WaitForSingleObject(process.hProcess, 2) == WAIT_OBJECT_0) {
            exited = true;
            break;
        }
        EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
        if (search.box) break;
    }
    QueryPerformanceCounter(&end);
    notePeak();

    // Closing the box lets the program go on to its end (a conversion then
    // opens its result, which the benchmark's settings send nowhere).
    while (!exited && search.box) {
        PostMessageW(search.box, WM_COMMAND, IDOK, 0);
        if (WaitForSingleObject(process.hProcess, 1000) == WAIT_OBJECT_0) break;
        search.box = nullptr;
        EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
    }
    WaitForSingleObject(process.hProcess, 10000);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    const double milliseconds =
        1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    std::printf("%.1f %.1f %lu %s\n", milliseconds, static_cast<double>(peak) / 1048576.0, exitCode,
                exited ? "exit" : "box");
    return 0;
}
