// Thin wrappers for the standard controls the dialogs use: one class per
// kind, created on a form from a description, with one-line methods that
// only fix types, and the events that the dialogs bind their handlers to.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/form.h"

namespace tovaki {

using TNotifyEvent = std::function<void()>;

// One control as laid out: position relative to the form and size, in
// design pixels, caption and the settings of its kind. Fields that do not
// apply to a kind are ignored.
struct ControlDesign {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    const char* text = "";
    bool tabStop = false;
    bool visible = true;
    bool readOnly = false;       // edit
    bool checked = false;        // radio button, check box
    bool wordWrap = false;       // label
    bool defaultButton = false;  // button
    int minimum = 0;             // track bar
    int maximum = 10;
    int position = 0;
    int frequency = 1;     // a tick every this many values
    int lineSize = 1;      // arrow keys
    int pageSize = 2;      // Page Up, Page Down
    int itemHeight = 0;    // folder list
    bool newGroup = true;  // starts a group of the arrow keys (a tab stop)
};

// Control ids start here; the system's IDOK and IDCANCEL stay free, so the
// Enter and Escape keys reach no control by their ids.
constexpr int kFirstControlId = 100;

class TControl : public TFormChild {
public:
    TControl() = default;
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    // Makes the control's window on the form. Controls are made in tab order.
    void Create(TForm& form, int id, const ControlDesign& design);

    HWND Handle() const { return handle_; }
    // In code page 932; a character it cannot hold comes out as the system
    // converts it.
    std::string Text() const;
    // Exactly, in UTF-16.
    std::wstring WideText() const;
    void SetText(const std::string& text);
    void SetText(const std::wstring& text);
    void SetFocus() { ::SetFocus(handle_); }
    bool Focused() const { return GetFocus() == handle_; }
    bool Visible() const { return IsWindowVisible(handle_) != FALSE; }

    TNotifyEvent OnEnter;

protected:
    virtual const char* WindowClass() const = 0;
    virtual DWORD Style(const ControlDesign& design) const = 0;
    virtual DWORD ExStyle() const { return 0; }
    // The height of the window made for the design's height, in design
    // pixels.
    virtual int WindowHeight(const ControlDesign& design) const { return design.height; }
    // Settings that are messages, not styles.
    virtual void Configure(const ControlDesign&) {}

    void Entered() override;

    TForm* form_ = nullptr;
    HWND handle_ = nullptr;
};

class TEdit : public TControl {
public:
    void SelectAll() { SendMessageA(handle_, EM_SETSEL, 0, -1); }

protected:
    const char* WindowClass() const override { return "EDIT"; }
    DWORD Style(const ControlDesign& design) const override;
    DWORD ExStyle() const override { return WS_EX_CLIENTEDGE; }
};

// A label without word wrap grows to the width of its text, so that a font
// wider than the design's never cuts it.
class TLabel : public TControl {
protected:
    const char* WindowClass() const override { return "STATIC"; }
    DWORD Style(const ControlDesign& design) const override;
    void Configure(const ControlDesign& design) override;
};

class TGroupBox : public TControl {
protected:
    const char* WindowClass() const override { return "BUTTON"; }
    DWORD Style(const ControlDesign&) const override { return BS_GROUPBOX; }
};

class TButton : public TControl {
public:
    TNotifyEvent OnClick;
    void Click() { SendMessageA(handle_, BM_CLICK, 0, 0); }

protected:
    const char* WindowClass() const override { return "BUTTON"; }
    DWORD Style(const ControlDesign&) const override { return BS_PUSHBUTTON; }
    void Configure(const ControlDesign& design) override;
    void Notify(WORD code) override;
};

// A check box whose click event follows every change of its tick, by the
// user or by code.
class TCheckBox : public TControl {
public:
    bool Checked() const;
    void SetChecked(bool checked);

    TNotifyEvent OnClick;

protected:
    const char* WindowClass() const override { return "BUTTON"; }
    DWORD Style(const ControlDesign&) const override { return BS_CHECKBOX; }
    void Configure(const ControlDesign& design) override;
    void Notify(WORD code) override;
};

// A radio button whose click event follows its change from not selected to
// selected, by the user or by code. Selecting it deselects the others of its
// group, without their events.
class TRadioButton : public TControl {
public:
    bool Checked() const;
    void SetChecked(bool checked);
    // The buttons among which one is selected; each button of the group is
    // given the same list.
    void SetGroup(std::vector<TRadioButton*> group) { group_ = std::move(group); }

    TNotifyEvent OnClick;

protected:
    const char* WindowClass() const override { return "BUTTON"; }
    DWORD Style(const ControlDesign&) const override { return BS_RADIOBUTTON; }
    void Configure(const ControlDesign& design) override;
    void Notify(WORD code) override;

private:
    std::vector<TRadioButton*> group_;
};

// A horizontal track bar, ticks below. Its change event follows the user's
// moves (mouse or keyboard) only: positions set by code raise nothing.
class TTrackBar : public TControl {
public:
    int Position() const;
    // Clamped to the range by the control.
    void SetPosition(int position);

    TNotifyEvent OnChange;

protected:
    const char* WindowClass() const override;
    DWORD Style(const ControlDesign&) const override;
    void Configure(const ControlDesign& design) override;
    void Scrolled(WORD request) override;
};

}  // namespace tovaki
