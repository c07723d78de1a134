// recorder.exe: stands in for the program that opens results, configured or
// associated with .jpg files. It appends how it was started to its log (see
// recorder_log.h) and ends with exit code 0.
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/win_handles.h"
#include "recorder_log.h"

namespace {

// Wide, because Wine's GetEnvironmentVariableA cuts a value with double-byte
// characters short (it converts as many bytes as the value has characters).
std::wstring LogPath() {
    const std::string_view asciiName = tovaki::test::kRecorderLogVariable;
    const std::wstring name(asciiName.begin(), asciiName.end());
    wchar_t buffer[MAX_PATH];
    DWORD length = GetEnvironmentVariableW(name.c_str(), buffer, MAX_PATH);
    if (length > 0 && length < MAX_PATH) return std::wstring(buffer, length);
    length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    std::wstring beside(buffer, length);
    return beside.substr(0, beside.find_last_of(L'\\') + 1) + L"recorder.log";
}

}  // namespace

int main(int argc, char** argv) {
    std::string record = "line " + std::string(GetCommandLineA()) + "\n";
    for (int i = 0; i < argc; ++i) record += "arg " + std::string(argv[i]) + "\n";
    record += "end\n";

    // One write at the end of the file, so that a reader sees whole records.
    tovaki::FileHandle log(tovaki::NullIfInvalid(CreateFileW(LogPath().c_str(), FILE_APPEND_DATA,
                                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)));
    DWORD written = 0;
    if (!log || !WriteFile(log.Get(), record.data(), static_cast<DWORD>(record.size()), &written, nullptr)) {
        return 1;
    }
    return 0;
}
