#include "app/startup.h"

#include <windows.h>

#include <vector>

#include "app/job.h"
#include "app/job_join.h"
#include "base/command_line.h"
#include "platform/application.h"
#include "platform/system_library.h"
#include "settings/settings.h"
#include "ui/save_form.h"
#include "ui/settei.h"

namespace tovaki {
namespace {

// The dialogs live from their creation until the process ends.
struct Forms {
    Forms() {
        CreateSettei();
        CreateSaveForm();
    }
    ~Forms() {
        FreeSaveForm();
        FreeSettei();
    }
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;
};

}  // namespace

bool IsExistingFile(const std::wstring& path) {
    // GetFileAttributes takes no wildcards, so "*.bmp" names nothing.
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int Startup(const wchar_t* commandLine) {
    try {
        Application().Initialize();
        Application().SetTitle("Tovaki");

        const std::vector<std::wstring> arguments = SplitCommandLine(commandLine);
        if (arguments.size() > 1 && IsExistingFile(arguments[1])) {
            // The files of one selection make one job: a process whose file
            // another one took ends here, with no window.
            JobJoin join(arguments[1]);
            if (join.HandedOver()) return 0;
            // A conversion shows no window but its message boxes: it makes
            // no dialog, and reads the settings once, for itself.
            return RunJob(join, LoadSettings());
        } else {
            // No job waits for this process.
            AnnounceSettled();
            // The file dialog may bring shell extensions that need COM.
            const ComApartment com;
            Forms forms;
            Application().Run();
        }
        return 0;
    } catch (const std::exception& error) {
        ShowStartupError(error);
    } catch (...) {
        ShowStartupError(std::exception());
    }
    return 1;
}

}  // namespace tovaki
