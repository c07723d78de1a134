/*
 * Reads a dialog box of another process into a Box and answers it by posting messages, then polls
 * until the box is hidden or destroyed. ReadBox takes the caption and walks every descendant
 * control through CollectControl, which joins the visible STATIC texts in ANSI and UTF-16 and
 * records the visible buttons with their default flag. Press, PressEscape and CloseBox each post
 * their message and share WaitUntilGone, so none of them blocks on the other process.
 */
#include "box.h"

namespace tovaki::test {
namespace {

// Polling step of WaitUntilGone; a wait may end up to one step after its deadline.
constexpr Timeout kPollInterval = 25;

// Case-blind, so "STATIC" and "Static" both match.
bool SameClass(const std::string& a, const char* b) { return lstrcmpiA(a.c_str(), b) == 0; }

// EnumChildWindows calls this for every descendant, not only direct children; returning TRUE keeps
// the walk going.
BOOL CALLBACK CollectControl(HWND control, LPARAM boxPointer) {
    Box& box = *reinterpret_cast<Box*>(boxPointer);
    // Hidden controls are skipped, which is why Box::buttons holds visible ones only.
    if (!IsWindowVisible(control)) return TRUE;
    std::string windowClass = ClassOf(control);
    if (SameClass(windowClass, "Static")) {
        // The icon is a STATIC control too, without text.
        std::string text = TextOf(control);
        if (!text.empty()) box.text += (box.text.empty() ? "" : "\n") + text;
        std::wstring wideText = WideTextOf(control);
        if (!wideText.empty()) box.wideText += (box.wideText.empty() ? L"" : L"\n") + wideText;
    } else if (SameClass(windowClass, "Button")) {
        // BS_TYPEMASK keeps only the button type, so other style bits do not hide a default push
        // button.
        LONG style = GetWindowLongA(control, GWL_STYLE);
        box.buttons.push_back({control, TextOf(control), (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON});
    }
    return TRUE;
}

bool WaitUntilGone(HWND window, Timeout timeout) {
    // GetTickCount64 does not wrap, so the deadline comparison holds however long the system has
    // run.
    const ULONGLONG deadline = GetTickCount64() + timeout;
    // A box counts as gone once destroyed or merely hidden.
    while (IsWindow(window) && IsWindowVisible(window)) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(kPollInterval);
    }
    return true;
}

// Where a key press goes: the box's focused control, else the box itself.
// Either way the box's modal loop hands it to IsDialogMessage.
HWND KeyTarget(HWND box) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &info) && info.hwndFocus &&
        (info.hwndFocus == box || IsChild(box, info.hwndFocus))) {
        return info.hwndFocus;
    }
    return box;
}

}  // namespace

std::vector<std::string> Box::ButtonCaptions() const {
    std::vector<std::string> captions;
    for (const BoxButton& button : buttons) captions.push_back(button.caption);
    return captions;
}

std::string Box::DefaultButton() const {
    for (const BoxButton& button : buttons) {
        if (button.isDefault) return button.caption;
    }
    return {};
}

std::string ClassOf(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TextOf(HWND window) {
    // One more than the length for the terminator GetWindowTextA writes; the result is cut to what
    // was copied, which may be less than the length reported.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring WideTextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// "#32770" is the system's dialog class, the one MessageBox windows have.
bool IsDialogBox(HWND window) { return ClassOf(window) == "#32770"; }

Box ReadBox(HWND window) {
    Box box;
    box.window = window;
    box.caption = TextOf(window);
    EnumChildWindows(window, CollectControl, reinterpret_cast<LPARAM>(&box));
    return box;
}

bool Press(const Box& box, const std::string& buttonCaption, Timeout timeout) {
    for (const BoxButton& button : box.buttons) {
        if (button.caption == buttonCaption) {
            // Posted, not sent: a program that hangs must not hang the test.
            PostMessageA(button.window, BM_CLICK, 0, 0);
            return WaitUntilGone(box.window, timeout);
        }
    }
    return false;
}

bool PressEscape(const Box& box, Timeout timeout) {
    HWND target = KeyTarget(box.window);
    // Key lParam: repeat count 1 in the low bits and the scan code from bit 16; the key-up adds
    // bit 30 (key was down) and bit 31 (being released).
    const LPARAM scanCode = static_cast<LPARAM>(MapVirtualKeyA(VK_ESCAPE, MAPVK_VK_TO_VSC)) << 16;
    PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, scanCode | 1);
    PostMessageA(target, WM_KEYUP, VK_ESCAPE, scanCode | 1 | (1u << 30) | (1u << 31));
    return WaitUntilGone(box.window, timeout);
}

bool CloseBox(const Box& box, Timeout timeout) {
    // The same command the title bar's close button sends.
    PostMessageA(box.window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return WaitUntilGone(box.window, timeout);
}

}  // namespace tovaki::test
