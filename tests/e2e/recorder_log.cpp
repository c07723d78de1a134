/*
 * Turns the recorder's log text into calls, and gives each test its own log file through the
 * environment variable.
 */
#include "recorder_log.h"

#include <windows.h>

#include <sstream>

#include "support/files.h"

namespace tovaki::test {

std::vector<RecorderCall> ParseRecorderLog(const std::string& text) {
    std::vector<RecorderCall> calls;
    RecorderCall current;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // A "line" record starts a new call and drops any unfinished one before it.
        if (line.rfind("line ", 0) == 0) {
            current = {line.substr(5), {}};
        } else if (line.rfind("arg ", 0) == 0) {
            current.args.push_back(line.substr(4));
        } else if (line == "end") {
            calls.push_back(std::move(current));
            current = {};
        }
    }
    return calls;
}

RecorderLog::RecorderLog(std::string path) : path_(std::move(path)) {
    // Any log left from an earlier run is deleted before the variable points at this path.
    DeleteFileA(path_.c_str());
    SetEnvironmentVariableA(kRecorderLogVariable, path_.c_str());
}

RecorderLog::~RecorderLog() {
    SetEnvironmentVariableA(kRecorderLogVariable, nullptr);
    DeleteFileA(path_.c_str());
}

std::vector<RecorderCall> RecorderLog::Calls() const {
    return FileExists(path_) ? ParseRecorderLog(ReadFileText(path_)) : std::vector<RecorderCall>{};
}

std::vector<RecorderCall> RecorderLog::WaitForCalls(std::size_t count, Timeout timeout) const {
    const ULONGLONG deadline = GetTickCount64() + timeout;
    for (;;) {
        std::vector<RecorderCall> calls = Calls();
        // The log is read before the deadline is checked, so a zero timeout still gives one
        // reading; fewer than count calls may come back.
        if (calls.size() >= count || GetTickCount64() >= deadline) return calls;
        Sleep(50);
    }
}

}  // namespace tovaki::test
