// Reading and answering a dialog box of another process: the program's
// message boxes and its error report are dialogs of class "#32770" with the
// message in a STATIC control and the answers in BUTTON controls.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tovaki::test {

// Milliseconds, as the system takes them. (<chrono> does not compile with
// -fexec-charset=CP932: its "µs" suffix has no Shift-JIS form.)
using Timeout = DWORD;

// Long enough for a cold start under Wine; short enough that a program that
// hangs fails its test well within ctest's limit.
inline constexpr Timeout kWaitLimit = 20000;

struct BoxButton {
    HWND window = nullptr;
    std::string caption;
    bool isDefault = false;  // BS_DEFPUSHBUTTON: what Enter presses
};

// A box as it stood when read.
struct Box {
    HWND window = nullptr;
    std::string caption;
    std::string text;  // the STATIC controls' texts, joined by "\n"
    // The same read with GetWindowTextW: exact where a name holds characters
    // that code page 932 has not, which text shows as "?".
    std::wstring wideText;
    std::vector<BoxButton> buttons;  // visible ones, in creation order

    std::vector<std::string> ButtonCaptions() const;
    std::string DefaultButton() const;  // its caption; empty when none
};

bool IsDialogBox(HWND window);
Box ReadBox(HWND window);

// Each answer returns once the box is gone, so that the next box read is a
// new one; false when it is still there after the timeout (or, for Press,
// when it has no such button).
bool Press(const Box& box, const std::string& buttonCaption, Timeout timeout = kWaitLimit);
bool PressEscape(const Box& box, Timeout timeout = kWaitLimit);
bool CloseBox(const Box& box, Timeout timeout = kWaitLimit);

// Shared by the searches: a window's class and its text.
std::string ClassOf(HWND window);
std::string TextOf(HWND window);
std::wstring WideTextOf(HWND window);

}  // namespace tovaki::test
