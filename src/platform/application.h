// The application object: its title, its hidden top-level window, its main
// form and the message loop that shows errors raised in handlers.
#pragma once

#include <windows.h>

#include <exception>
#include <string>

namespace tovaki {

// What the application needs of its main form.
class MainWindow {
public:
    virtual void Show() = 0;

protected:
    ~MainWindow() = default;
};

class TApplication {
public:
    // Registers the window classes, starts the common controls and creates
    // the hidden application window. Called once, before any form exists.
    void Initialize();

    void SetTitle(const std::string& title);
    const std::string& Title() const { return title_; }

    // The hidden top-level window named after the title; it owns what the
    // program opens with the shell.
    HWND Handle() const { return handle_; }

    // The first form created becomes the main form.
    void RegisterForm(MainWindow& form) {
        if (!mainForm_) mainForm_ = &form;
    }
    MainWindow* MainForm() const { return mainForm_; }

    // Shows the main form and dispatches messages until Terminate.
    void Run();
    void Terminate();

    // The message loop's report of an error raised in a handler: the
    // message, with a full stop when its last character sorts after ".", in
    // a box captioned with the title, error icon, "OK". Never throws.
    void ShowException(const std::exception& error) noexcept;

private:
    std::string title_;
    HWND handle_ = nullptr;
    MainWindow* mainForm_ = nullptr;
};

TApplication& Application();

// Runs a handler at the edge of a window procedure: an error raised inside
// goes to the message loop's report instead of unwinding into the system.
template <typename Handler>
void Guarded(Handler&& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& error) {
        Application().ShowException(error);
    } catch (...) {
        Application().ShowException(std::exception());
    }
}

// Start-up's report of an error that reached the top level: task-modal, no
// owner, captioned "ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ", error icon, "OK".
void ShowStartupError(const std::exception& error) noexcept;

}  // namespace tovaki
