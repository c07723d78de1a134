// The progress of a long job: "ファイル n / N を変換しています…", a bar, and
// キャンセル. A window of its own, not modal: the job's workers go on while
// the thread that made it pumps messages.
#pragma once

#include <windows.h>

namespace tovaki {

class ProgressWindow {
public:
    // Shows the window, centred on the screen, with the application title.
    ProgressWindow();
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // File current (from 1) of total is being converted.
    void Show(int current, int total);
    // Whether the user pressed キャンセル (or closed the window).
    bool Cancelled() const noexcept { return cancelled_; }
    HWND Handle() const noexcept { return window_; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    HWND text_ = nullptr;
    HWND bar_ = nullptr;
    HWND button_ = nullptr;
    HFONT font_ = nullptr;
    bool cancelled_ = false;
    int shownCurrent_ = 0;
    int shownTotal_ = 0;
};

}  // namespace tovaki
