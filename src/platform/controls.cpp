#include "platform/controls.h"

#include <commctrl.h>

#include "base/code_page.h"
#include "base/errors.h"

namespace tovaki {

TControl::~TControl() {
    if (form_ && handle_) form_->Detach(handle_);
}

void TControl::Create(TForm& form, int id, const ControlDesign& design) {
    // A tab stop starts a group of the arrow keys unless it continues one,
    // as the second of two radio buttons does.
    DWORD style = Style(design) | (design.tabStop ? WS_TABSTOP : 0) |
                  (design.tabStop && design.newGroup ? WS_GROUP : 0);
    handle_ = form.CreateControl(WindowClass(), design.text, style, ExStyle(), id, design.left, design.top,
                                 design.width, WindowHeight(design));
    form_ = &form;
    form.Attach(handle_, *this);
    if (!design.visible) ShowWindow(handle_, SW_HIDE);
    Configure(design);
}

std::string TControl::Text() const {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(handle_)) + 1, '\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextA(handle_, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring TControl::WideText() const {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle_)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(handle_, text.data(), static_cast<int>(text.size()))));
    return text;
}

void TControl::SetText(const std::string& text) { SetText(FromCodePage932(text)); }

void TControl::SetText(const std::wstring& text) {
    if (!SetWindowTextW(handle_, text.c_str())) throw EWin32Error(GetLastError());
}

void TControl::Entered() {
    if (OnEnter) OnEnter();
}

DWORD TEdit::Style(const ControlDesign& design) const {
    return ES_LEFT | ES_AUTOHSCROLL | (design.readOnly ? ES_READONLY : 0);
}

DWORD TLabel::Style(const ControlDesign& design) const {
    // SS_NOPREFIX: an "&" in a caption is shown as it is.
    return SS_NOPREFIX | (design.wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP);
}

void TLabel::Configure(const ControlDesign& design) {
    if (design.wordWrap) return;
    SIZE extent{};
    {
        const WindowDC dc(handle_, form_->Font());
        GetTextExtentPoint32A(dc.Get(), design.text, lstrlenA(design.text), &extent);
    }
    RECT bounds{};
    GetClientRect(handle_, &bounds);
    if (extent.cx > bounds.right)
        SetWindowPos(handle_, nullptr, 0, 0, extent.cx, bounds.bottom, SWP_NOMOVE | SWP_NOZORDER);
}

void TButton::Configure(const ControlDesign& design) {
    if (design.defaultButton) form_->SetDefaultButton(handle_);
}

void TButton::Notify(WORD code) {
    if (code == BN_CLICKED && OnClick) OnClick();
}

bool TCheckBox::Checked() const { return SendMessageA(handle_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool checked) {
    if (checked == Checked()) return;
    SendMessageA(handle_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (OnClick) OnClick();
}

void TCheckBox::Configure(const ControlDesign& design) {
    SendMessageA(handle_, BM_SETCHECK, design.checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The box is a plain BS_CHECKBOX: the tick changes here, in one place, so
// that a click by the user and a change by code raise the same event.
void TCheckBox::Notify(WORD code) {
    if (code == BN_CLICKED) SetChecked(!Checked());
}

bool TRadioButton::Checked() const { return SendMessageA(handle_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TRadioButton::SetChecked(bool checked) {
    if (checked == Checked()) return;
    SendMessageA(handle_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (!checked) return;
    for (TRadioButton* other : group_) {
        if (other != this) SendMessageA(other->handle_, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    if (OnClick) OnClick();
}

void TRadioButton::Configure(const ControlDesign& design) {
    SendMessageA(handle_, BM_SETCHECK, design.checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// A plain BS_RADIOBUTTON, for the same reason as the check box; clicking the
// selected button changes nothing.
void TRadioButton::Notify(WORD code) {
    if (code == BN_CLICKED) SetChecked(true);
}

const char* TTrackBar::WindowClass() const { return TRACKBAR_CLASSA; }

DWORD TTrackBar::Style(const ControlDesign&) const { return TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS; }

int TTrackBar::Position() const { return static_cast<int>(SendMessageA(handle_, TBM_GETPOS, 0, 0)); }

void TTrackBar::SetPosition(int position) { SendMessageA(handle_, TBM_SETPOS, TRUE, position); }

void TTrackBar::Configure(const ControlDesign& design) {
    SendMessageA(handle_, TBM_SETRANGE, FALSE, MAKELPARAM(design.minimum, design.maximum));
    SendMessageA(handle_, TBM_SETTICFREQ, design.frequency, 0);
    SendMessageA(handle_, TBM_SETLINESIZE, 0, design.lineSize);
    SendMessageA(handle_, TBM_SETPAGESIZE, 0, design.pageSize);
    SetPosition(design.position);
}

// The control tells its parent of every move by the user and of nothing that
// code does.
void TTrackBar::Scrolled(WORD) {
    if (OnChange) OnChange();
}

}  // namespace tovaki
