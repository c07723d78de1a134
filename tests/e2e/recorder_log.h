// The log that recorder.exe appends to at each start, and the test's view of
// it. One record per start:
//   line <the command line as GetCommandLineA gives it>
//   arg <argument>      one line per argument as the recorder's runtime splits
//                       them, argument 0 (its own path) first
//   end
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "box.h"

namespace tovaki::test {

// The environment variable that names the log; without it the recorder
// writes recorder.log beside itself.
inline constexpr char kRecorderLogVariable[] = "TOVAKI_RECORDER_LOG";

struct RecorderCall {
    std::string commandLine;
    std::vector<std::string> args;
};

// Complete records only: one being written is left for the next read.
std::vector<RecorderCall> ParseRecorderLog(const std::string& text);

// A fresh log for one test. Its path goes into this process's environment,
// which the programs the test starts pass on to the recorder; variable and
// file are removed at the end.
class RecorderLog {
public:
    explicit RecorderLog(std::string path);
    ~RecorderLog();
    RecorderLog(const RecorderLog&) = delete;
    RecorderLog& operator=(const RecorderLog&) = delete;

    std::vector<RecorderCall> Calls() const;
    // The recorder is started by the program under test and may still be
    // running when that one has ended: waits until count calls are logged,
    // and returns what is there then.
    std::vector<RecorderCall> WaitForCalls(std::size_t count, Timeout timeout = kWaitLimit) const;

private:
    std::string path_;
};

}  // namespace tovaki::test
