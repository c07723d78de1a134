// The program's message boxes, shown for real and answered from a second
// thread the way a user would: a button, Escape or the close box.
#include "platform/message_dialog.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/application.h"
#include "support/case_name.h"

namespace tovaki::test {
namespace {

// How the answering thread closes the box: Default presses Enter on the OK or Yes button, PressNo
// clicks No, Escape presses Escape on that same button, and CloseBox sends the system close
// command.
enum class Answer { Default, PressNo, Escape, CloseBox };

// What Read found in the box before it was answered; buttons keep the order of the box's child
// windows, and defaultButton stays empty if no button has the default style.
struct SeenBox {
    std::string caption;
    std::string text;
    std::vector<std::string> buttons;
    std::string defaultButton;
    bool hasIcon = false;
};

// The buffer starts zeroed, so a failed read gives an empty string; longer texts are cut to 1023
// bytes.
std::string TextOf(HWND window) {
    char buffer[1024] = {};
    GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

// Polls the thread's top-level windows up to 500 times, 10 ms apart, so about five seconds, and
// returns nullptr if no box appears in that time.
HWND FindBox(DWORD thread) {
    for (int i = 0; i < 500; ++i) {
        HWND found = nullptr;
        EnumThreadWindows(
            thread,
            [](HWND window, LPARAM result) -> BOOL {
                char name[32] = {};
                GetClassNameA(window, name, sizeof name);
                // "#32770" is the standard dialog window class that message boxes use; the
                // visibility check skips a box that exists but is not shown yet, and returning
                // FALSE stops the walk at the first match.
                if (std::string(name) == "#32770" && IsWindowVisible(window)) {
                    *reinterpret_cast<HWND*>(result) = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        if (found) return found;
        Sleep(10);
    }
    return nullptr;
}

// Each child is sorted by kind: a Button goes to the list, a static with the icon style sets
// hasIcon, and anything else is taken as the message text, so the last such child wins.
SeenBox Read(HWND box) {
    SeenBox seen;
    seen.caption = TextOf(box);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[32] = {};
        GetClassNameA(child, name, sizeof name);
        LONG style = GetWindowLongA(child, GWL_STYLE);
        if (std::string(name) == "Button") {
            seen.buttons.push_back(TextOf(child));
            // The low four bits of a button's style hold its type; only the default push button
            // matches.
            if ((style & 0x0F) == BS_DEFPUSHBUTTON) seen.defaultButton = TextOf(child);
        } else if ((style & SS_TYPEMASK) == SS_ICON) {
            seen.hasIcon = true;
        } else {
            seen.text = TextOf(child);
        }
    }
    return seen;
}

// Shows the box on this thread while another thread reads and answers it.
int ShowAndAnswer(const std::string& text, MsgDlgType type, MsgDlgButtons buttons, Answer answer,
                  SeenBox& seen) {
    // Taken here, on the thread that will call MessageDlg, because the box belongs to the thread
    // that creates it and FindBox searches only that thread's windows.
    DWORD thread = GetCurrentThreadId();
    std::thread user([&] {
        HWND box = FindBox(thread);
        if (!box) return;
        seen = Read(box);
        switch (answer) {
        case Answer::Default:
            // Enter, where the box put the focus.
            PostMessageA(GetDlgItem(box, buttons == MsgDlgButtons::Ok ? IDOK : IDYES), WM_KEYDOWN, VK_RETURN,
                         0);
            break;
        case Answer::PressNo: SendMessageA(GetDlgItem(box, IDNO), BM_CLICK, 0, 0); break;
        case Answer::Escape:
            PostMessageA(GetDlgItem(box, buttons == MsgDlgButtons::Ok ? IDOK : IDYES), WM_KEYDOWN, VK_ESCAPE,
                         0);
            break;
        case Answer::CloseBox: PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0); break;
        }
    });
    // MessageDlg runs the box's modal loop on this thread, which is what handles the posted keys
    // and commands; join keeps the captured references alive until the answering thread ends.
    int result = MessageDlg(text, type, buttons);
    user.join();
    return result;
}

// One table row: the type and buttons passed to MessageDlg, how to answer, and the caption, icon,
// button texts and return value expected; the first button text is also the expected default.
struct BoxCase {
    const char* name;
    MsgDlgType type;
    MsgDlgButtons buttons;
    Answer answer;
    const char* caption;
    bool icon;
    std::vector<std::string> buttonTexts;
    int result;
};

// Makes test output name a row by its name field alone.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class MessageDialogTest : public testing::TestWithParam<BoxCase> {
protected:
    static void SetUpTestSuite() {
        // Initialization is done only once per process; the title set here is the caption the
        // Notice row expects.
        if (!Application().Handle()) Application().Initialize();
        Application().SetTitle("Tovaki");
    }
};

TEST_P(MessageDialogTest, ShowsKindAndAnswers) {
    const BoxCase& c = GetParam();
    SeenBox seen;
    // A path with backslashes, double-byte text and an ampersand; it must come back from the box's
    // static text byte for byte.
    const std::string text = "C:\\写真\\a&b.bmpを削除します。よろしいですか？";
    EXPECT_EQ(ShowAndAnswer(text, c.type, c.buttons, c.answer, seen), c.result);
    EXPECT_EQ(seen.caption, c.caption);
    EXPECT_EQ(seen.text, text);
    EXPECT_EQ(seen.hasIcon, c.icon);
    EXPECT_EQ(seen.buttons, c.buttonTexts);
    EXPECT_EQ(seen.defaultButton, c.buttonTexts.front());
}

const std::vector<std::string> kOk{"OK"};
const std::vector<std::string> kYesNo{"\x82\xCD\x82\xA2(&Y)", "\x82\xA2\x82\xA2\x82\xA6(&N)"};

// The results are the standard dialog IDs: 1 IDOK, 2 IDCANCEL, 6 IDYES, 7 IDNO, so Escape gives OK
// on an OK box but No on a Yes/No box, and the close box gives IDCANCEL on both.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageDialogTest,
    testing::ValuesIn(std::vector<BoxCase>{
        {"ErrorOk", MsgDlgType::Error, MsgDlgButtons::Ok, Answer::Default, "\xB4\xD7\xB0", true, kOk, 1},
        {"InformationOk", MsgDlgType::Information, MsgDlgButtons::Ok, Answer::Default, "\x8F\xEE\x95\xF1",
         true, kOk, 1},
        {"NoticeOk", MsgDlgType::Notice, MsgDlgButtons::Ok, Answer::Default, "Tovaki", false, kOk, 1},
        {"EscapeOnOkGivesOk", MsgDlgType::Error, MsgDlgButtons::Ok, Answer::Escape, "ｴﾗｰ", true, kOk, 1},
        {"CloseBoxOnOkGivesCancel", MsgDlgType::Information, MsgDlgButtons::Ok, Answer::CloseBox, "情報",
         true, kOk, 2},
        {"ConfirmationYes", MsgDlgType::Confirmation, MsgDlgButtons::YesNo, Answer::Default,
         "\x8A\x6D\x94\x46", true, kYesNo, 6},
        {"ConfirmationNo", MsgDlgType::Confirmation, MsgDlgButtons::YesNo, Answer::PressNo, "確認", true,
         kYesNo, 7},
        {"EscapePressesNo", MsgDlgType::Confirmation, MsgDlgButtons::YesNo, Answer::Escape, "確認", true,
         kYesNo, 7},
        {"CloseBoxIsNeitherYesNorNo", MsgDlgType::Confirmation, MsgDlgButtons::YesNo, Answer::CloseBox,
         "確認", true, kYesNo, 2},
    }),
    CaseName());

}  // namespace
}  // namespace tovaki::test
