// The program's message boxes: modal, centred on the screen, with the kind's
// caption and icon.
#pragma once

#include <string>

namespace tovaki {

enum class MsgDlgType {
    Error,         // "ｴﾗｰ", error icon
    Information,   // "情報", information icon
    Confirmation,  // "確認", question icon
    Notice,        // the application title, no icon
};

enum class MsgDlgButtons {
    Ok,     // "OK": default, and pressed by Escape
    YesNo,  // "はい(&Y)" default, "いいえ(&N)" pressed by Escape
};

// Returns mrOk, mrYes or mrNo for the button pressed, and mrCancel when the
// box was closed with its close box, which gives neither a yes nor an OK.
// The text in UTF-16 shows file names exactly; an ANSI text is taken in
// code page 932.
int MessageDlg(const std::wstring& text, MsgDlgType type, MsgDlgButtons buttons);
int MessageDlg(const std::string& text, MsgDlgType type, MsgDlgButtons buttons);

// The plain notice: the text, the application title as caption, no icon, "OK".
inline void ShowMessage(const std::string& text) { MessageDlg(text, MsgDlgType::Notice, MsgDlgButtons::Ok); }

}  // namespace tovaki
