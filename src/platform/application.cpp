#include "platform/application.h"

#include <commctrl.h>

#include "base/errors.h"
#include "base/path.h"

namespace tovaki {
namespace {

constexpr char kAppWindowClass[] = "TovakiApplication";

LRESULT CALLBACK AppWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// The file name of the module that holds the address, and the address's
// offset in it; the program's own file when the address is unknown.
std::string ModuleOf(const void* address, std::uintptr_t& offset) {
    HMODULE module = nullptr;
    if (!address || !GetModuleHandleExA(
                        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                        static_cast<LPCSTR>(address), &module)) {
        module = GetModuleHandleA(nullptr);
    }
    offset =
        address ? reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(module) : 0;
    char path[MAX_PATH + 1] = {};
    GetModuleFileNameA(module, path, MAX_PATH);
    return ExtractFileName(path);
}

}  // namespace

TApplication& Application() {
    static TApplication application;
    return application;
}

void TApplication::Initialize() {
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = AppWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hIcon = LoadIconA(windowClass.hInstance, MAKEINTRESOURCEA(1));
    windowClass.lpszClassName = kAppWindowClass;
    RegisterClassExA(&windowClass);
    handle_ = CreateWindowExA(0, kAppWindowClass, title_.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0,
                              0, nullptr, nullptr, windowClass.hInstance, nullptr);
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    if (handle_) SetWindowTextA(handle_, title_.c_str());
}

void TApplication::Run() {
    if (mainForm_) mainForm_->Show();
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        // Keyboard navigation (Tab, Enter, arrows) for whichever of our
        // windows is active.
        HWND active = GetActiveWindow();
        if (active && IsDialogMessageA(active, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::ShowException(const std::exception& error) noexcept {
    try {
        std::string text = WithStopIfAfterDot(Describe(error).message);
        HWND owner = GetActiveWindow();
        MessageBoxA(owner ? owner : handle_, text.c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
    } catch (...) {
        MessageBoxA(nullptr, "", title_.c_str(), MB_OK | MB_ICONERROR);
    }
}

void ShowStartupError(const std::exception& error) noexcept {
    try {
        ErrorDescription description = Describe(error);
        std::uintptr_t offset = 0;
        std::string module = ModuleOf(description.address, offset);
        std::string text = StartupErrorText(description, module, offset);
        MessageBoxA(nullptr, text.c_str(), "ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ", MB_OK | MB_ICONERROR | MB_TASKMODAL);
    } catch (...) {
        MessageBoxA(nullptr, "", "ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ", MB_OK | MB_ICONERROR | MB_TASKMODAL);
    }
}

}  // namespace tovaki
