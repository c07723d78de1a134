// Helpers for the in-process tests of the dialogs: the application object,
// a message pump like the program's, and a script that drives modal windows
// from a timer.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/form.h"

namespace tovaki::test {

// The application object is set up once per test process. A form of its own
// is created first, so that it, not a dialog under test, is the main form:
// closing a dialog under test then hides it instead of ending a message loop
// that the tests never run.
class DialogEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        Application().Initialize();
        Application().SetTitle("Tovaki");
        static TForm mainForm(FormDesign{"tests", 100, 100});
    }
};
inline ::testing::Environment* const kDialogEnvironment =
    ::testing::AddGlobalTestEnvironment(new DialogEnvironment);

// Dispatches messages as the program's loops do (keyboard navigation through
// IsDialogMessage) until done() holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
            if (root && IsDialogMessageA(root, &message)) continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (done()) return true;
        if (GetTickCount() - start > timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Lets everything posted so far be handled.
inline void Pump() {
    PumpUntil([] { return false; }, 100);
}

inline std::string WindowText(HWND window) {
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

inline std::string ClassName(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The visible top-level windows of this thread.
inline std::vector<HWND> VisibleWindows() {
    std::vector<HWND> windows;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
            if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// The open message box captioned "Tovaki" (the plain notice and the message
// loop's error report), or nullptr.
inline HWND FindTovakiBox() {
    for (HWND window : VisibleWindows()) {
        if (ClassName(window) == "#32770" && WindowText(window) == "Tovaki") return window;
    }
    return nullptr;
}

// The texts of the box's static controls, joined by line breaks.
inline std::string BoxText(HWND box) {
    std::string text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassName(child) != "Static") continue;
        std::string line = WindowText(child);
        if (line.empty()) continue;
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

// Steps run one after the other from a timer of the thread, so that they
// also run inside the modal loops of dialogs and message boxes. A step
// returns false to be tried again at the next tick. Steps post what they do
// rather than send it, so that none of them waits inside a loop of its own.
class ModalScript {
public:
    using Step = std::function<bool()>;

    explicit ModalScript(std::vector<Step> steps, DWORD timeoutMs = 10000)
        : steps_(std::move(steps)), deadline_(GetTickCount() + timeoutMs) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 20, Tick);
    }
    ~ModalScript() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    bool Done() const { return next_ == steps_.size(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        ModalScript* script = current_;
        if (!script || script->running_ || script->Done()) return;
        script->running_ = true;
        if (script->steps_[script->next_]()) ++script->next_;
        script->running_ = false;
        if (!script->Done() && static_cast<LONG>(GetTickCount() - script->deadline_) > 0) {
            // Whatever is stuck open is closed, so that the test fails rather
            // than hangs.
            ADD_FAILURE() << "modal script stopped at step " << script->next_;
            script->next_ = script->steps_.size();
            for (HWND window : VisibleWindows()) PostMessageA(window, WM_CLOSE, 0, 0);
        }
    }

    static inline ModalScript* current_ = nullptr;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool running_ = false;
    DWORD deadline_;
    UINT_PTR timer_ = 0;
};

// Waits for a "Tovaki" box, records its text and presses its OK button.
inline ModalScript::Step AnswerBox(std::vector<std::string>& texts) {
    return [&texts] {
        HWND box = FindTovakiBox();
        if (!box) return false;
        texts.push_back(BoxText(box));
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
    };
}

// Waits until the window is shown.
inline ModalScript::Step WhenVisible(HWND window) {
    return [window] { return IsWindowVisible(window) != FALSE; };
}

// Runs an action once.
inline ModalScript::Step Do(std::function<void()> action) {
    return [action = std::move(action)] {
        action();
        return true;
    };
}

// Presses a key on the window that has the focus, as the keyboard does.
inline void PostKey(HWND window, WPARAM key) {
    PostMessageA(window, WM_KEYDOWN, key, 1);
    PostMessageA(window, WM_KEYUP, key, 0xC0000001);
}

}  // namespace tovaki::test
