// The fixed cost of a program like Tovaki.exe that shows a box at once: the
// same libraries, DLL imports and resources (the manifest decides which
// common controls load, and how), the same start-up of the application
// object, and the same kind of box, with no work before it.
#include <windows.h>

#include "app/startup.h"
#include "platform/application.h"
#include "platform/message_dialog.h"

// Referenced, never called: so the program imports the same DLLs as
// Tovaki.exe, which the system loads before WinMain.
int (*volatile keepImports)(const wchar_t*) = tovaki::Startup;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    tovaki::Application().Initialize();
    tovaki::Application().SetTitle("Tovaki");
    tovaki::MessageDlg(L"x.jpg\u3092C:\\\u306b\u4fdd\u5b58\u3057\u307e\u3057\u305f\u3002",
                       tovaki::MsgDlgType::Information, tovaki::MsgDlgButtons::Ok);
    return 0;
}
