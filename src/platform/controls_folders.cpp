/*
 * Reads drives and folders from the system and shows them in two linked controls: a folder list
 * with the chain from the drive root down to the current folder, indented by depth, then that
 * folder's subfolders; and a drive list whose choice moves the folder list to that drive's
 * remembered folder. SetDirectory reads the new subfolders before changing any state, so a folder
 * that cannot be read leaves both lists as they were. Until Fill runs, SetDirectory only records
 * the path. A failed double-click or drive change puts the highlight back on the current entry and
 * rethrows the error.
 */
#include "platform/controls_folders.h"

#include <algorithm>

#include "base/code_page.h"
#include "base/errors.h"
#include "base/path.h"
#include "platform/win_handles.h"

namespace tovaki {
namespace {

// Asking a drive without a medium must fail, not prompt the user.
class QuietDriveErrors {
public:
    // SetErrorMode returns the mode it replaces; the destructor restores it, so the quiet mode
    // lasts only for the object's scope.
    QuietDriveErrors() : old_(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
    ~QuietDriveErrors() { SetErrorMode(old_); }
    QuietDriveErrors(const QuietDriveErrors&) = delete;
    QuietDriveErrors& operator=(const QuietDriveErrors&) = delete;

private:
    UINT old_;
};

// Uses the system's text for the code; when there is none, the message is "I/O error " and the
// number, e.g. "I/O error 21".
[[noreturn]] void ThrowInOutError(DWORD code) {
    std::string text = SystemErrorText(code);
    throw EInOutError(text.empty() ? "I/O error " + std::to_string(code) : text);
}

// The drive letter of a path, as a capital; 0 when it names no drive.
char DriveOf(const std::string& path) {
    // "d:\x" gives 'D'; "\\server\share" and "x" give 0. A character other than a lower-case
    // letter before the colon comes back unchanged.
    if (path.size() < 2 || path[1] != ':') return 0;
    const char letter = path[0];
    return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

std::string CurrentDirectory() {
    char buffer[MAX_PATH + 1] = {};
    // GetCurrentDirectoryA returns 0 on failure and the needed size when the buffer is too small;
    // both cases give an empty string here.
    DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    return std::string(buffer, length < sizeof buffer ? length : 0);
}

// 'C' gives "C:\", the root form that GetDriveTypeA and GetVolumeInformationA expect.
std::string DriveRoot(char drive) { return std::string{drive, ':', '\\'}; }

// The network name of a mapped drive, or empty. mpr.dll is asked only when
// such a drive is shown.
std::string NetworkName(char drive) {
    using Getter = DWORD(WINAPI*)(LPCSTR, LPSTR, LPDWORD);
    // The library is loaded and freed again on each call.
    HMODULE mpr = LoadLibraryA("mpr.dll");
    if (!mpr) return {};
    std::string name;
    if (auto get =
            reinterpret_cast<Getter>(reinterpret_cast<void*>(GetProcAddress(mpr, "WNetGetConnectionA")))) {
        char local[3] = {drive, ':', '\0'};
        char remote[MAX_PATH + 1] = {};
        DWORD size = sizeof remote;
        // On any failure, such as a drive that is no longer connected, the name stays empty.
        if (get(local, remote, &size) == NO_ERROR) name = remote;
    }
    FreeLibrary(mpr);
    return name;
}

std::string DriveText(char drive) {
    const std::string root = DriveRoot(drive);
    std::string name;
    switch (GetDriveTypeA(root.c_str())) {
    case DRIVE_FIXED:
    case DRIVE_RAMDISK: {
        char label[MAX_PATH + 1] = {};
        if (GetVolumeInformationA(root.c_str(), label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0))
            name = label;
        break;
    }
    case DRIVE_REMOTE: name = NetworkName(drive); break;
    default:
        // Removable drives and disc drives are not woken up for a label.
        break;
    }
    // E.g. "C: [System]" when a label was read, or "A:" with none.
    std::string text{drive, ':'};
    if (!name.empty()) text += " [" + name + "]";
    return text;
}

}  // namespace

// Walks up with ExtractFileDir and stops when it yields the path it was given or an empty string;
// reversing puts the root first.
std::vector<std::string> FolderChain(const std::string& path) {
    std::vector<std::string> chain{path};
    for (std::string parent = ExtractFileDir(path); parent != chain.back() && !parent.empty();
         parent = ExtractFileDir(parent)) {
        chain.push_back(parent);
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

std::vector<std::string> SubfolderNames(const std::string& path) {
    QuietDriveErrors quiet;
    // The path is checked first, so a missing folder or a file reports its own error instead of
    // giving an empty list.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) ThrowInOutError(GetLastError());
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) ThrowInOutError(ERROR_DIRECTORY);

    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    // The search uses UTF-16 names so that each name can be tested against code page 932 below.
    FindHandle find(
        NullIfInvalid(FindFirstFileW((FromCodePage932(AddBackslash(path)) + L"*").c_str(), &found)));
    if (!find) {
        const DWORD error = GetLastError();
        // A folder with no entries at all gives an empty list, not an error.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) return names;
        ThrowInOutError(error);
    }
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
        // The settings file keeps folders in code page 932: a folder whose
        // name it cannot hold could be neither entered here nor stored, and
        // the system's nearest spelling would name another folder.
        std::optional<std::string> name = ToCodePage932(found.cFileName);
        if (!name || *name == "." || *name == "..") continue;
        names.push_back(std::move(*name));
    } while (FindNextFileW(find.Get(), &found));
    // lstrcmpiA compares by the user's locale, ignoring case.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });
    return names;
}

DWORD TDirectoryListBox::Style(const ControlDesign&) const {
    return LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
}

void TDirectoryListBox::Configure(const ControlDesign& design) {
    // The item height is in design pixels and is scaled by the form.
    if (design.itemHeight > 0) SendMessageA(handle_, LB_SETITEMHEIGHT, 0, form_->Scale(design.itemHeight));
    // The process's current folder at this moment.
    directory_ = CurrentDirectory();
}

void TDirectoryListBox::SetDirectory(const std::string& path) {
    if (path == directory_) return;
    // Everything the list will show is read before anything changes.
    std::vector<std::string> subfolders = SubfolderNames(path);
    // Remembers the folder being left on its drive, so that DirectoryOnDrive returns to it when
    // the user comes back to that drive.
    if (char drive = DriveOf(directory_)) lastOnDrive_[drive] = directory_;
    directory_ = path;
    // Before Fill only the path is stored; Fill shows it later. OnChange is raised either way.
    if (filled_) Show(FolderChain(directory_), subfolders);
    if (OnChange) OnChange();
}

std::string TDirectoryListBox::DirectoryOnDrive(char drive) const {
    auto found = lastOnDrive_.find(drive);
    if (found != lastOnDrive_.end()) return found->second;
    // "X:" names the folder the system keeps as current for the drive.
    char full[MAX_PATH + 1] = {};
    const char relative[3] = {drive, ':', '\0'};
    // GetFullPathNameA returns 0 on failure and the needed size when the buffer is too small; both
    // fall back to the drive root.
    DWORD length = GetFullPathNameA(relative, sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full, length) : DriveRoot(drive);
}

void TDirectoryListBox::Fill() {
    // A start folder removed since the list was made still shows its path,
    // so that the user can go up from it.
    std::vector<std::string> subfolders;
    try {
        subfolders = SubfolderNames(directory_);
    } catch (const EInOutError&) {}
    Show(FolderChain(directory_), subfolders);
    filled_ = true;
}

void TDirectoryListBox::Show(const std::vector<std::string>& chain,
                             const std::vector<std::string>& subfolders) {
    // Redraw is off while the list is rebuilt, so it is painted once at the end.
    SendMessageA(handle_, WM_SETREDRAW, FALSE, 0);
    SendMessageA(handle_, LB_RESETCONTENT, 0, 0);
    paths_.clear();
    // paths_ stays parallel to the entries: entry i opens paths_[i].
    auto add = [this](std::size_t level, const std::string& text, const std::string& path) {
        // Each level indents by two spaces: for C:\a\b, "C:\" has none, "a" two, "b" four, and b's
        // subfolders six.
        const std::string entry = std::string(2 * level, ' ') + text;
        SendMessageA(handle_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
        paths_.push_back(path);
    };
    for (std::size_t level = 0; level < chain.size(); ++level) {
        add(level, level == 0 ? chain[0] : ExtractFileName(chain[level]), chain[level]);
    }
    for (const std::string& name : subfolders) add(chain.size(), name, AddBackslash(directory_) + name);
    // Highlights the current folder, the last entry of the chain.
    SendMessageA(handle_, LB_SETCURSEL, chain.size() - 1, 0);
    SendMessageA(handle_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(handle_, nullptr, TRUE);
}

void TDirectoryListBox::Notify(WORD code) {
    if (code != LBN_DBLCLK) return;
    const LRESULT selected = SendMessageA(handle_, LB_GETCURSEL, 0, 0);
    // LB_ERR (-1) when nothing is highlighted; the index is also checked against paths_.
    if (selected < 0 || static_cast<std::size_t>(selected) >= paths_.size()) return;
    try {
        SetDirectory(paths_[static_cast<std::size_t>(selected)]);
    } catch (...) {
        // The highlight goes back to the folder that stays current.
        SendMessageA(handle_, LB_SETCURSEL, FolderChain(directory_).size() - 1, 0);
        throw;
    }
}

// Only the letter is taken here; the entries are made in Fill.
void TDriveComboBox::Configure(const ControlDesign&) { drive_ = DriveOf(CurrentDirectory()); }

void TDriveComboBox::Fill() {
    QuietDriveErrors quiet;
    SendMessageA(handle_, CB_RESETCONTENT, 0, 0);
    letters_.clear();
    const DWORD drives = GetLogicalDrives();
    // Bit 0 of GetLogicalDrives is A, bit 25 is Z.
    for (char drive = 'A'; drive <= 'Z'; ++drive) {
        if (!(drives & (1u << (drive - 'A')))) continue;
        const std::string text = DriveText(drive);
        SendMessageA(handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        letters_.push_back(drive);
    }
    SelectDrive(drive_);
}

void TDriveComboBox::SelectDrive(char drive) {
    auto found = std::find(letters_.begin(), letters_.end(), drive);
    // A drive that is not in the list leaves nothing selected (-1).
    SendMessageA(handle_, CB_SETCURSEL, found == letters_.end() ? -1 : found - letters_.begin(), 0);
}

void TDriveComboBox::Notify(WORD code) {
    if (code != CBN_SELCHANGE) return;
    const LRESULT selected = SendMessageA(handle_, CB_GETCURSEL, 0, 0);
    if (selected < 0 || static_cast<std::size_t>(selected) >= letters_.size()) return;
    const char drive = letters_[static_cast<std::size_t>(selected)];
    // Choosing the drive already shown does nothing.
    if (drive == drive_) return;
    try {
        // drive_ changes only after the folder list has moved; on failure the previous drive is
        // shown again and the error goes on to the caller.
        if (dirList_) dirList_->SetDirectory(dirList_->DirectoryOnDrive(drive));
        drive_ = drive;
    } catch (...) {
        SelectDrive(drive_);
        throw;
    }
}

}  // namespace tovaki
