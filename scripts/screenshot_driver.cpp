// Drives the program's windows for scripts/screenshots.sh from inside the
// same Wine desktop, which the script cannot reach. Built by that script; no
// part of the program or of its tests.
//
//   screenshot_driver STEPS FOLDER
//
// STEPS holds one step a line, fields separated by tabs, in the ANSI code
// page:
//   wait CAPTION          until a window so captioned is visible (10 s)
//   gone CAPTION          until none is
//   click CAPTION TEXT    presses the button TEXT in that window
//   close CAPTION         closes the window as its close box does
//   shot NAME             asks the script for a picture: writes NAME.request
//                         into FOLDER and waits for NAME.done
// At the end it writes "finished" into FOLDER, or "failed" with the step.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Search {
    const char* text;
    HWND found;
};

HWND FindVisibleWindow(const char* caption) {
    Search search{caption, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            char text[512] = {};
            GetWindowTextA(window, text, sizeof text);
            if (IsWindowVisible(window) && std::strcmp(text, s->text) == 0) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindChild(HWND parent, const char* text) {
    Search search{text, nullptr};
    EnumChildWindows(
        parent,
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            char caption[512] = {};
            GetWindowTextA(window, caption, sizeof caption);
            if (std::strcmp(caption, s->text) == 0) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool WaitFor(const char* caption, bool present) {
    for (int i = 0; i < 100; ++i) {
        if ((FindVisibleWindow(caption) != nullptr) == present) return true;
        Sleep(100);
    }
    return false;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void Touch(const std::string& path, const std::string& text = {}) {
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

bool Run(const std::vector<std::string>& step, const std::string& folder) {
    const std::string& command = step[0];
    if (step.size() < 2) return false;
    const char* caption = step[1].c_str();
    if (command == "wait") return WaitFor(caption, true);
    if (command == "gone") return WaitFor(caption, false);
    if (command == "shot") {
        const std::string name = folder + "\\" + step[1];
        Touch(name + ".request");
        for (int i = 0; i < 300 && !Exists(name + ".done"); ++i) Sleep(100);
        return Exists(name + ".done");
    }
    HWND window = FindVisibleWindow(caption);
    if (!window) return false;
    if (command == "close") return PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0) != FALSE;
    if (command == "click" && step.size() >= 3) {
        HWND button = FindChild(window, step[2].c_str());
        return button && PostMessageA(button, BM_CLICK, 0, 0);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string folder = argv[2];
    FILE* steps = std::fopen(argv[1], "rb");
    if (!steps) return 2;
    char line[1024];
    while (std::fgets(line, sizeof line, steps)) {
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (text.empty()) continue;
        if (!Run(Fields(text), folder)) {
            Touch(folder + "\\failed", text);
            return 1;
        }
        // Let the program handle what was posted before the next step.
        Sleep(300);
    }
    std::fclose(steps);
    Touch(folder + "\\finished");
    return 0;
}
