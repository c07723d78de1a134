#include "platform/controls_open_dialog.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "base/errors.h"
#include "base/mbcs.h"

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
    const std::string filters = FilterList(Filter);
    // Room for any path the dialog may return.
    std::vector<char> file(32 * 1024, '\0');
    FileName.copy(file.data(), std::min(FileName.size(), file.size() - 1));

    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!GetOpenFileNameA(&dialog)) {
        // Zero is a cancel; anything else is the dialog failing.
        if (DWORD error = CommDlgExtendedError()) throw EWin32Error(error);
        return false;
    }
    FileName = file.data();
    return true;
}

}  // namespace tovaki
