/*
 * Holds the program's single application object, made on the first call of Application. Initialize
 * sets up common controls and a hidden popup window; Run shows the main form and pumps Unicode
 * messages until Terminate posts the quit message; error reports go to message boxes owned by the
 * active window or by that hidden one.
 */
#include "platform/application.h"

#include <commctrl.h>

#include "base/code_page.h"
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
    // The unchanged-refcount flag means the handle needs no release; on failure the executable
    // stands in.
    if (!address || !GetModuleHandleExA(
                        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                        static_cast<LPCSTR>(address), &module)) {
        module = GetModuleHandleA(nullptr);
    }
    offset =
        address ? reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(module) : 0;
    // The buffer is one byte longer than the size passed and zeroed, so the name stays terminated
    // even when cut short.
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
    // The window takes the title held when Initialize runs; later titles reach it through
    // SetTitle.
    handle_ = CreateWindowExA(0, kAppWindowClass, title_.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0,
                              0, nullptr, nullptr, windowClass.hInstance, nullptr);
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    // Before Initialize there is no window, so only the stored title changes.
    if (handle_) SetWindowTextA(handle_, title_.c_str());
}

void TApplication::Run() {
    if (mainForm_) mainForm_->Show();
    // GetMessageW returns 0 for the quit message and -1 on failure; both end the loop.
    MSG message;
    // The Unicode loop: characters typed into the Unicode edit boxes reach
    // them whole, not through code page 932.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Keyboard navigation (Tab, Enter, arrows) for whichever of our
        // windows is active.
        HWND active = GetActiveWindow();
        if (active && IsDialogMessageW(active, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Ends Run's loop once the quit message is fetched.
void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::ShowException(const std::exception& error) noexcept {
    try {
        std::wstring text = WithStopIfAfterDot(Describe(error).message);
        HWND owner = GetActiveWindow();
        MessageBoxW(owner ? owner : handle_, text.c_str(), FromCodePage932(title_).c_str(),
                    MB_OK | MB_ICONERROR);
    } catch (...) {
        // If building the text raises, a box with the title and no text is still shown, so nothing
        // leaves this noexcept method.
        MessageBoxA(nullptr, "", title_.c_str(), MB_OK | MB_ICONERROR);
    }
}

void ShowStartupError(const std::exception& error) noexcept {
    try {
        ErrorDescription description = Describe(error);
        std::uintptr_t offset = 0;
        std::string module = ModuleOf(description.address, offset);
        std::wstring text = StartupErrorText(description, module, offset);
        // The box has no owner; task-modal keeps the thread's other windows from taking input
        // until it is closed.
        MessageBoxW(nullptr, text.c_str(), FromCodePage932("ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ").c_str(),
                    MB_OK | MB_ICONERROR | MB_TASKMODAL);
    } catch (...) {
        MessageBoxA(nullptr, "", "ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ", MB_OK | MB_ICONERROR | MB_TASKMODAL);
    }
}

}  // namespace tovaki
