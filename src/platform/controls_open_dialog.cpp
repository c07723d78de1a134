#include "platform/controls_open_dialog.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "base/code_page.h"
#include "base/errors.h"
#include "base/mbcs.h"
#include "platform/system_library.h"

namespace tovaki {

std::string FilterList(const std::string& filter) {
    std::string list;
    for (std::size_t i = 0; i < filter.size(); ++i) {
        const char c = filter[i];
        if (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < filter.size()) {
            list += c;
            list += filter[++i];
        } else {
            list += c == '|' ? '\0' : c;
        }
    }
    // The list ends with an empty string.
    list += '\0';
    list += '\0';
    return list;
}

bool TOpenDialog::Execute(HWND owner) {
    // The Unicode dialog, so that a program in any folder can be chosen.
    const std::wstring filters = FromCodePage932(FilterList(Filter));
    const std::wstring defaultExt = FromCodePage932(DefaultExt);
    // Room for any path the dialog may return.
    std::vector<wchar_t> file(32 * 1024, L'\0');
    FileName.copy(file.data(), std::min(FileName.size(), file.size() - 1));

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    static const auto getOpenFileName =
        SystemFunction<decltype(GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
    static const auto extendedError =
        SystemFunction<decltype(CommDlgExtendedError)>(L"comdlg32.dll", "CommDlgExtendedError");
    if (!getOpenFileName || !extendedError) throw EWin32Error(ERROR_MOD_NOT_FOUND);
    if (!getOpenFileName(&dialog)) {
        // Zero is a cancel; anything else is the dialog failing.
        if (DWORD error = extendedError()) throw EWin32Error(error);
        return false;
    }
    FileName = file.data();
    return true;
}

}  // namespace tovaki
