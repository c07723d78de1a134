// The base of the program's dialogs: a top-level window with a fixed dialog
// frame, the dialog font, centred on the screen when shown, laid out in
// design pixels at 120 pixels per inch and scaled for the screen when it is
// created.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "platform/application.h"
#include "platform/win_handles.h"

namespace tovaki {

// Modal results.
enum : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

struct FormDesign {
    const char* caption;
    int clientWidth;   // design pixels
    int clientHeight;  // design pixels
};

// What a control placed on a form hears of the messages that Windows sends
// to the control's parent, and of its own focus.
class TFormChild {
public:
    // A WM_COMMAND notification from the control (BN_CLICKED, LBN_DBLCLK...).
    virtual void Notify(WORD /*code*/) {}
    // A WM_HSCROLL or WM_VSCROLL from the control (track bars).
    virtual void Scrolled(WORD /*request*/) {}
    // The control received the focus from another control of the same form;
    // not when the form as a whole becomes active again.
    virtual void Entered() {}

protected:
    ~TFormChild() = default;
};

class TForm : public MainWindow {
public:
    explicit TForm(const FormDesign& design);
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    HWND Handle() const { return handle_; }
    bool Visible() const { return IsWindowVisible(handle_) != FALSE; }
    HFONT Font() const { return static_cast<HFONT>(font_.Get()); }

    // Design pixels to screen pixels: the font height follows the screen's
    // pixels per inch (against 120), every position and size follows the
    // resulting text height (against 15).
    int Scale(int designPixels) const { return MulDiv(designPixels, textHeight_, 15); }
    int TextHeight() const { return textHeight_; }

    // Shows the form centred, then runs FormShow.
    void Show() override;
    // Shows the form modally: the other windows of the program are disabled
    // until a modal result other than mrNone ends its loop; the form is then
    // hidden, not destroyed.
    int ShowModal();
    // The main form closes the application; a modal form ends its loop with
    // mrCancel.
    void Close();

    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }

    // Creates a control on the form at a design position and size, in the
    // form's font. Controls are made in tab order.
    HWND CreateControl(const char* windowClass, const char* text, DWORD style, DWORD exStyle, int id,
                       int left, int top, int width, int height);

    // Routes the control's notifications and focus arrivals to child, until
    // Detach or the form's end.
    void Attach(HWND control, TFormChild& child);
    void Detach(HWND control);

    // The button that Enter presses while the focus is on no other button.
    void SetDefaultButton(HWND button);

protected:
    virtual void FormShow() {}
    // Every message of the form's window; the default does what a dialog
    // does. Errors raised here go to the message loop's report.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The id of the default button, pressed by Enter; 0 for none.
    virtual int DefaultButtonId() const;

private:
    static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ChildProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR form);
    void ChildFocused(HWND control, HWND previous);
    void ShowDefaultButton(HWND focus);
    TFormChild* ChildOf(HWND control) const;

    HWND handle_ = nullptr;
    GdiObject font_;
    int textHeight_ = 15;
    int modalResult_ = mrNone;
    bool modal_ = false;
    std::map<HWND, TFormChild*> children_;
    HWND defaultButton_ = nullptr;
    // The control that had the focus when the form was last deactivated.
    HWND savedFocus_ = nullptr;
};

}  // namespace tovaki
