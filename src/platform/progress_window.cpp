/*
 * Builds a small modeless progress popup with a text line, a progress bar and a cancel button, all
 * sized in design pixels scaled by the screen's vertical DPI. The constructor registers the class,
 * creates the frame with `this` as its creation parameter, then creates the three children and
 * shows the window. Procedure stores that pointer at WM_NCCREATE and turns a cancel command or a
 * close request into the cancelled_ flag, leaving the window alive. Show rewrites the text and bar
 * only when the counts change, and the destructor destroys the window and deletes the font.
 */
#include "platform/progress_window.h"

#include <commctrl.h>

#include <string>

#include "base/code_page.h"
#include "platform/application.h"

namespace tovaki {
namespace {

constexpr wchar_t kClass[] = L"TovakiProgress";

// Sizes in pixels at 96 pixels per inch, scaled for the screen.
constexpr int kWidth = 360;
constexpr int kMargin = 12;
constexpr int kTextHeight = 20;
constexpr int kBarHeight = 18;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;

// The flag is set only when registration succeeds, so a failed registration is tried again by the
// next constructor.
void RegisterClassOnce(WNDPROC procedure) {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClass;
    registered = RegisterClassExW(&windowClass) != 0;
}

}  // namespace

ProgressWindow::ProgressWindow() {
    RegisterClassOnce(Procedure);
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // Scales design pixels to the screen: at 144 DPI, MulDiv(12, 144, 96) gives 18.
    auto px = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    font_ = CreateFontIndirectW(&metrics.lfMessageFont);

    const int clientWidth = px(kWidth);
    // Four margins surround and separate the three rows; at 96 DPI this is 48 + 20 + 18 + 25 =
    // 111.
    const int clientHeight = px(kMargin) * 4 + px(kTextHeight) + px(kBarHeight) + px(kButtonHeight);
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT frame{0, 0, clientWidth, clientHeight};
    // Grows the rectangle by the caption and borders so that the client area keeps the size
    // computed above; centring then uses the outer size.
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // The last argument arrives in Procedure as lpCreateParams, where it is stored for later
    // messages.
    window_ = CreateWindowExW(WS_EX_DLGMODALFRAME, kClass, FromCodePage932(Application().Title()).c_str(),
                              style, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                              (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, nullptr, nullptr,
                              GetModuleHandleW(nullptr), this);
    // Without a frame no children are made; Show and the destructor both check window_ and do
    // nothing.
    if (!window_) return;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    text_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, px(kMargin),
                            px(kMargin), clientWidth - 2 * px(kMargin), px(kTextHeight), window_, nullptr,
                            instance, nullptr);
    bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, px(kMargin),
                           2 * px(kMargin) + px(kTextHeight), clientWidth - 2 * px(kMargin), px(kBarHeight),
                           window_, nullptr, instance, nullptr);
    button_ = CreateWindowExW(
        0, L"BUTTON", FromCodePage932("キャンセル").c_str(),
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, (clientWidth - px(kButtonWidth)) / 2,
        clientHeight - px(kMargin) - px(kButtonHeight), px(kButtonWidth), px(kButtonHeight), window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDCANCEL)), instance, nullptr);
    // The bar is left out because it draws no text.
    for (HWND control : {text_, button_})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
}

ProgressWindow::~ProgressWindow() {
    if (window_) DestroyWindow(window_);
    if (font_) DeleteObject(font_);
}

void ProgressWindow::Show(int current, int total) {
    // Repeated calls with the same counts change nothing. Because both shown counts start at 0, a
    // first Show(0, 0) is also skipped.
    if (!window_ || (current == shownCurrent_ && total == shownTotal_)) return;
    shownCurrent_ = current;
    shownTotal_ = total;
    const std::wstring text = FromCodePage932("ファイル ") + std::to_wstring(current) + L" / " +
                              std::to_wstring(total) + FromCodePage932(" を変換しています…");
    SetWindowTextW(text_, text.c_str());
    SendMessageW(bar_, PBM_SETRANGE32, 0, total);
    // The file in work is not yet done: Show(1, 5) leaves the bar empty, and Show(5, 5) fills four
    // fifths of it.
    SendMessageW(bar_, PBM_SETPOS, current - 1, 0);
}

LRESULT CALLBACK ProgressWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // Before WM_NCCREATE the user data is zero, so self is null and earlier messages go
        // straight to DefWindowProcW.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Returning 0 for WM_CLOSE keeps DefWindowProcW from destroying the window; the owner reads
    // Cancelled().
    if (self && ((message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE)) {
        // Stops after the file in work; the window stays until then.
        self->cancelled_ = true;
        // Disabling the button prevents further clicks, while cancelled_ stays true.
        if (self->button_) EnableWindow(self->button_, FALSE);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace tovaki
