#include "platform/form.h"

#include <commctrl.h>

#include <vector>

#include "base/code_page.h"
#include "base/errors.h"

namespace tovaki {
namespace {

constexpr char kFormClass[] = "TovakiForm";
constexpr char kFormFontFace[] = "ＭＳ Ｐゴシック";
constexpr int kDesignPixelsPerInch = 120;
constexpr int kDesignFontHeight = -15;

// A fixed dialog frame with a close box, and no minimise or maximise box.
// No WS_CLIPCHILDREN: a group box paints only its frame, and the form must
// paint the face inside it.
constexpr DWORD kFormStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kFormExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

// Controls are subclassed with this id to hear of their focus.
constexpr UINT_PTR kChildSubclassId = 1;

bool IsPushButton(HWND control) {
    return (SendMessageA(control, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

void RegisterFormClass(WNDPROC procedure) {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = Instance();
    windowClass.hIcon = LoadIconA(Instance(), MAKEINTRESOURCEA(1));
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kFormClass;
    if (!RegisterClassExA(&windowClass)) throw EWin32Error(GetLastError());
    registered = true;
}

// The dialog font for this screen, and the height of its text.
HFONT CreateFormFont(int& textHeight) {
    int pixelsPerInch = 96;
    {
        const WindowDC screen(nullptr);
        pixelsPerInch = GetDeviceCaps(screen.Get(), LOGPIXELSY);
    }
    HFONT font =
        CreateFontA(MulDiv(kDesignFontHeight, pixelsPerInch, kDesignPixelsPerInch), 0, 0, 0, FW_NORMAL, FALSE,
                    FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, kFormFontFace);
    TEXTMETRICA metrics{};
    {
        const WindowDC screen(nullptr, font);
        GetTextMetricsA(screen.Get(), &metrics);
    }
    textHeight = metrics.tmHeight > 0 ? metrics.tmHeight : -kDesignFontHeight;
    return font;
}

struct DisabledWindows {
    HWND except;
    std::vector<HWND> windows;
};

// A named callback: a lambda has no stdcall conversion on 32-bit Windows.
BOOL CALLBACK DisableIfOther(HWND window, LPARAM parameter) {
    auto* disabled = reinterpret_cast<DisabledWindows*>(parameter);
    if (window != disabled->except && IsWindowVisible(window) && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        disabled->windows.push_back(window);
    }
    return TRUE;
}

// The program's other top-level windows, disabled while a modal form is up.
std::vector<HWND> DisableOtherWindows(HWND except) {
    DisabledWindows disabled{except, {}};
    EnumThreadWindows(GetCurrentThreadId(), DisableIfOther, reinterpret_cast<LPARAM>(&disabled));
    return disabled.windows;
}

}  // namespace

TForm::TForm(const FormDesign& design) {
    RegisterFormClass(StaticWindowProc);
    font_.Reset(CreateFormFont(textHeight_));

    RECT frame{0, 0, Scale(design.clientWidth), Scale(design.clientHeight)};
    AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
    handle_ = CreateWindowExA(kFormExStyle, kFormClass, design.caption, kFormStyle, CW_USEDEFAULT,
                              CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                              Application().Handle(), nullptr, Instance(), this);
    if (!handle_) throw EWin32Error(GetLastError());
    Application().RegisterForm(*this);
}

TForm::~TForm() {
    for (const auto& entry : children_) RemoveWindowSubclass(entry.first, ChildProc, kChildSubclassId);
    children_.clear();
    if (handle_ && IsWindow(handle_)) {
        SetWindowLongPtrA(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
}

void TForm::Show() {
    RECT window;
    GetWindowRect(handle_, &window);
    int width = window.right - window.left;
    int height = window.bottom - window.top;
    SetWindowPos(handle_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    FormShow();
    ShowWindow(handle_, SW_SHOW);
    SetForegroundWindow(handle_);
    // The first control in tab order that takes the focus has it.
    if (HWND first = GetNextDlgTabItem(handle_, nullptr, FALSE)) SetFocus(first);
}

int TForm::ShowModal() {
    // The other windows come back, and the form leaves its modal state, also
    // when showing it fails.
    struct ModalState {
        TForm& form;
        std::vector<HWND> disabled;
        ~ModalState() {
            // Enable the others before hiding, so that activation returns to them.
            for (HWND window : disabled) EnableWindow(window, TRUE);
            ShowWindow(form.handle_, SW_HIDE);
            form.modal_ = false;
        }
    } state{*this, DisableOtherWindows(handle_)};
    modal_ = true;
    modalResult_ = mrNone;
    Show();
    MSG message;
    while (modalResult_ == mrNone) {
        BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // The application is ending: leave the quit message for its loop.
            if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
            if (modalResult_ == mrNone) modalResult_ = mrCancel;
            break;
        }
        if (IsDialogMessageW(handle_, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return modalResult_;
}

void TForm::Close() {
    if (modal_) {
        modalResult_ = mrCancel;
        return;
    }
    ShowWindow(handle_, SW_HIDE);
    if (Application().MainForm() == this) Application().Terminate();
}

HWND TForm::CreateControl(const char* windowClass, const char* text, DWORD style, DWORD exStyle, int id,
                          int left, int top, int width, int height) {
    // Unicode controls: an edit box then holds whatever name the user types
    // or pastes, and the program can tell whether code page 932 holds it.
    HWND control =
        CreateWindowExW(exStyle, FromCodePage932(windowClass).c_str(), FromCodePage932(text).c_str(),
                        style | WS_CHILD | WS_VISIBLE, Scale(left), Scale(top), Scale(width), Scale(height),
                        handle_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
    if (!control) throw EWin32Error(GetLastError());
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    return control;
}

void TForm::Attach(HWND control, TFormChild& child) {
    children_[control] = &child;
    SetWindowSubclass(control, ChildProc, kChildSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void TForm::Detach(HWND control) {
    if (children_.erase(control)) RemoveWindowSubclass(control, ChildProc, kChildSubclassId);
}

TFormChild* TForm::ChildOf(HWND control) const {
    auto found = children_.find(control);
    return found == children_.end() ? nullptr : found->second;
}

void TForm::SetDefaultButton(HWND button) {
    defaultButton_ = button;
    ShowDefaultButton(GetFocus());
}

int TForm::DefaultButtonId() const { return defaultButton_ ? GetDlgCtrlID(defaultButton_) : 0; }

// As in the system's dialogs, a push button with the focus is the one Enter
// presses and the one drawn as default; elsewhere the form's default button
// is. The keyboard handling of IsDialogMessage goes by these styles.
void TForm::ShowDefaultButton(HWND focus) {
    HWND shown = focus && ChildOf(focus) && IsPushButton(focus) ? focus : defaultButton_;
    for (const auto& entry : children_) {
        HWND control = entry.first;
        if (!IsPushButton(control)) continue;
        SendMessageA(control, BM_SETSTYLE, control == shown ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

void TForm::ChildFocused(HWND control, HWND previous) {
    ShowDefaultButton(control);
    // The focus that comes back with the activation of the whole form comes
    // from another window or from the form itself, never from a control.
    if (previous && previous != control && IsChild(handle_, previous)) {
        if (TFormChild* child = ChildOf(control)) child->Entered();
    }
}

LRESULT CALLBACK TForm::ChildProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR form) {
    LRESULT result = DefSubclassProc(control, message, wParam, lParam);
    if (message == WM_SETFOCUS) {
        Guarded(
            [&] { reinterpret_cast<TForm*>(form)->ChildFocused(control, reinterpret_cast<HWND>(wParam)); });
    }
    return result;
}

LRESULT TForm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // Escape makes IsDialogMessage send IDCANCEL without a control: no
        // button of ours is a cancel button, so it does nothing.
        if (TFormChild* child = ChildOf(reinterpret_cast<HWND>(lParam))) child->Notify(HIWORD(wParam));
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        // Labels, buttons and read-only edit boxes on the dialog's face.
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (TFormChild* child = ChildOf(reinterpret_cast<HWND>(lParam))) child->Scrolled(LOWORD(wParam));
        return 0;
    case WM_ACTIVATE:
        // A plain window would take the focus itself when activated again,
        // leaving the keyboard without a control: keep the control's focus
        // across the deactivation, as a dialog does.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(handle_, focus)) savedFocus_ = focus;
            return 0;
        }
        if (savedFocus_ && IsWindow(savedFocus_) && IsChild(handle_, savedFocus_) &&
            IsWindowVisible(handle_)) {
            SetFocus(savedFocus_);
            return 0;
        }
        return DefWindowProcA(handle_, message, wParam, lParam);
    case WM_CLOSE: Close(); return 0;
    case DM_GETDEFID:
        if (int id = DefaultButtonId()) return MAKELRESULT(id, DC_HASDEFID);
        return 0;
    default: return DefWindowProcA(handle_, message, wParam, lParam);
    }
}

LRESULT CALLBACK TForm::StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* form = static_cast<TForm*>(create->lpCreateParams);
        form->handle_ = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!form) return DefWindowProcA(window, message, wParam, lParam);
    LRESULT result = 0;
    Guarded([&] { result = form->WindowProc(message, wParam, lParam); });
    return result;
}

}  // namespace tovaki
