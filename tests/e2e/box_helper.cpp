// A stand-in with boxes and windows of known content, so that the test driver
// is proven on its own. Its first argument says what to do:
//   box STYLE CAPTION TEXT  shows MessageBoxA with the decimal style and exits
//                           with the answer (IDOK, IDYES, ...);
//   exit CODE               ends at once with that exit code;
//   window CAPTION          shows a plain window and waits for ever.
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

int ShowWindowForEver(const char* caption) {
    HWND window = CreateWindowExA(0, "STATIC", caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window) return 2;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "box") == 0) {
        UINT style = static_cast<UINT>(std::strtoul(argv[2], nullptr, 10));
        return MessageBoxA(nullptr, argv[4], argv[3], style);
    }
    if (argc == 3 && std::strcmp(argv[1], "exit") == 0) return std::atoi(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "window") == 0) return ShowWindowForEver(argv[2]);
    return 100;
}
