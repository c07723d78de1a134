/*
 * Builds each message box at run time from an empty dialog template. MessageDlg packs the text,
 * the kind's caption and icon, the button set and the system's message font into a Request, and
 * passes its address to DialogProc. On WM_INITDIALOG, DialogProc stores that address in the dialog
 * and has Layout measure the text, create the icon, text and buttons, and size and centre the
 * window. The Request lives on MessageDlg's stack for the whole modal run, and the dialog ends
 * with the pressed button's id.
 */
#include "platform/message_dialog.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "base/code_page.h"
#include "base/errors.h"
#include "platform/application.h"
#include "platform/win_handles.h"

namespace tovaki {
namespace {

struct Kind {
    const char* caption;  // nullptr: the application title
    LPCSTR icon;          // nullptr: no icon
};

// Notice falls through to the null pair, so the caption becomes the application title and Layout
// leaves no room for an icon.
constexpr Kind KindOf(MsgDlgType type) {
    switch (type) {
    case MsgDlgType::Error: return {"ｴﾗｰ", IDI_HAND};
    case MsgDlgType::Information: return {"情報", IDI_ASTERISK};
    case MsgDlgType::Confirmation: return {"確認", IDI_QUESTION};
    case MsgDlgType::Notice: break;
    }
    return {nullptr, nullptr};
}

struct Button {
    int id;
    const char* caption;
};

constexpr Button kOk[] = {{IDOK, "OK"}};
constexpr Button kYesNo[] = {{IDYES, "はい(&Y)"}, {IDNO, "いいえ(&N)"}};

// The text is held by reference; this is enough because the Request never outlives the MessageDlg
// call that holds the text.
struct Request {
    const std::wstring& text;
    Kind kind;
    MsgDlgButtons buttons;
    GdiObject font;
};

// Sizes in pixels at 96 pixels per inch, scaled for the screen.
constexpr int kMargin = 12;
constexpr int kGap = 8;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kIconSize = 32;

// ANSI controls serve the icon and the buttons, whose captions are fixed.
HWND AddControl(HWND dialog, const char* windowClass, const char* text, DWORD style, int id, int x, int y,
                int width, int height, HFONT font) {
    HWND control = CreateWindowExA(0, windowClass, text, style | WS_CHILD | WS_VISIBLE, x, y, width, height,
                                   dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   GetModuleHandleA(nullptr), nullptr);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

void Layout(HWND dialog, Request& request) {
    std::vector<Button> buttons(request.buttons == MsgDlgButtons::Ok ? std::begin(kOk) : std::begin(kYesNo),
                                request.buttons == MsgDlgButtons::Ok ? std::end(kOk) : std::end(kYesNo));
    // Only the right edge is set. DT_CALCRECT takes it as the wrap width and returns the width and
    // height the wrapped text needs.
    RECT textRect{0, 0, GetSystemMetrics(SM_CXSCREEN) * 2 / 3, 0};
    int dpi = 96;
    int buttonWidth = 0;
    {
        const WindowDC dc(dialog, request.font.Get());
        dpi = GetDeviceCaps(dc.Get(), LOGPIXELSY);
        // This is the least button width: 75 pixels at 96 pixels per inch, 112 at 144.
        buttonWidth = MulDiv(kButtonWidth, dpi, 96);

        // The text wraps at two thirds of the screen's width.
        DrawTextW(dc.Get(), request.text.c_str(), static_cast<int>(request.text.size()), &textRect,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        for (const Button& button : buttons) {
            SIZE size{};
            GetTextExtentPoint32A(dc.Get(), button.caption, lstrlenA(button.caption), &size);
            // A caption wider than that widens every button to its width plus 8 pixels a side, so
            // the buttons stay alike.
            buttonWidth = std::max<int>(buttonWidth, size.cx + MulDiv(2 * kGap, dpi, 96));
        }
    }
    auto px = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
    HFONT font = static_cast<HFONT>(request.font.Get());

    const bool hasIcon = request.kind.icon != nullptr;
    const int iconSpace = hasIcon ? px(kIconSize) + px(kMargin) : 0;
    const int textHeight = std::max<int>(textRect.bottom, hasIcon ? px(kIconSize) : 0);
    // There is always at least one button. For the two of YesNo at 96 pixels per inch this is 2 *
    // 75 + 8 = 158.
    const int buttonsWidth =
        static_cast<int>(buttons.size()) * buttonWidth + static_cast<int>(buttons.size() - 1) * px(kGap);
    // For example, 300 pixels of text beside an icon need 32 + 12 + 300 = 344, more than 158, so
    // the client is 344 + 24 = 368 wide.
    const int clientWidth = std::max<int>(iconSpace + textRect.right, buttonsWidth) + 2 * px(kMargin);
    // The rows are the top margin, then the text or icon (whichever is taller), a margin, the
    // button row and a bottom margin.
    const int clientHeight = px(kMargin) + textHeight + px(kMargin) + px(kButtonHeight) + px(kMargin);

    // The icon sits at the top left margin. Text shorter than the icon is moved down by half the
    // difference, so 16 pixels of text beside a 32 pixel icon start 8 pixels lower.
    if (hasIcon) {
        HWND icon = AddControl(dialog, "STATIC", nullptr, SS_ICON, -1, px(kMargin), px(kMargin), 0, 0, font);
        SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, request.kind.icon)), 0);
    }
    // SS_NOPREFIX: paths may hold "&", which must show as it is. A Unicode
    // control, so that a name shows with every character it has.
    HWND text = CreateWindowExW(
        0, L"STATIC", request.text.c_str(), SS_LEFT | SS_NOPREFIX | WS_CHILD | WS_VISIBLE,
        px(kMargin) + iconSpace, px(kMargin) + (textHeight - textRect.bottom) / 2, textRect.right,
        textRect.bottom, dialog, reinterpret_cast<HMENU>(INT_PTR{-1}), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The row of buttons is centred under the text.
    int x = (clientWidth - buttonsWidth) / 2;
    const int y = clientHeight - px(kMargin) - px(kButtonHeight);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // The first button is drawn as default and starts the tab group.
        DWORD style = WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON | WS_GROUP : BS_PUSHBUTTON);
        AddControl(dialog, "BUTTON", buttons[i].caption, style, buttons[i].id, x, y, buttonWidth,
                   px(kButtonHeight), font);
        x += buttonWidth + px(kGap);
    }

    // Centred on the screen.
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(dialog, HWND_TOP, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, 0);
    // The first button is both the one that Enter presses and the one with the focus when the box
    // opens.
    SendMessageA(dialog, DM_SETDEFID, buttons.front().id, 0);
    SetFocus(GetDlgItem(dialog, buttons.front().id));
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* request = reinterpret_cast<Request*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetWindowTextA(dialog, request->kind.caption ? request->kind.caption : Application().Title().c_str());
        Layout(dialog, *request);
        SetForegroundWindow(dialog);
        // Returning FALSE keeps the system from moving the focus off the button that Layout
        // focused.
        return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
        auto* request = reinterpret_cast<Request*>(GetWindowLongPtrA(dialog, DWLP_USER));
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDYES:
        case IDNO: EndDialog(dialog, LOWORD(wParam)); return TRUE;
        case IDCANCEL:
            // Escape presses "いいえ(&N)" where there is one, else "OK".
            EndDialog(dialog, request->buttons == MsgDlgButtons::YesNo ? IDNO : IDOK);
            return TRUE;
        }
        // Other commands are left to the dialog's default handling.
        return FALSE;
    }
    case WM_CLOSE:
        // The close box gives neither a yes nor an OK.
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

// This is the font the system's own message boxes use.
HFONT MessageFont() {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return CreateFontIndirectA(&metrics.lfMessageFont);
}

// Our own window that is active, to be disabled while the box is up.
HWND Owner() {
    // A window of another process is never given as owner, so the box never disables it.
    HWND active = GetActiveWindow();
    DWORD process = 0;
    if (active) GetWindowThreadProcessId(active, &process);
    return process == GetCurrentProcessId() ? active : nullptr;
}

}  // namespace

int MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons) {
    // The ANSI text is converted to UTF-16 and then shown exactly as a wide text would be.
    return MessageDlg(FromCodePage932(text), type, buttons);
}

int MessageDlg(const std::wstring& text, MsgDlgType type, MsgDlgButtons buttons) {
    // An empty dialog template; the controls are laid out when it opens.
    struct alignas(DWORD) {
        DLGTEMPLATE header;
        WORD menu, windowClass, title;
    } dialogTemplate{};
    dialogTemplate.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    Request request{text, KindOf(type), buttons, GdiObject(MessageFont())};
    INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), &dialogTemplate.header, Owner(),
                                             DialogProc, reinterpret_cast<LPARAM>(&request));
    // A result of -1 means the dialog could not be created.
    if (result == -1) throw EWin32Error(GetLastError());
    // The button ids are the modal results: IDOK, IDCANCEL, IDYES, IDNO.
    return static_cast<int>(result);
}

}  // namespace tovaki
