// The drive list and the folder list of the destination folder dialog, made
// of a drop-down list and a list box.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/controls.h"

namespace tovaki {

// The folders from the drive root down to path, both included: C:\a\b gives
// C:\, C:\a and C:\a\b.
std::vector<std::string> FolderChain(const std::string& path);

// The names of the folders in path, hidden and system folders left out,
// sorted by name ignoring case. Raises EInOutError when path cannot be
// entered.
std::vector<std::string> SubfolderNames(const std::string& path);

// The folder list: the path from the drive root down to the current folder,
// then the current folder's subfolders. Double-clicking an entry makes it
// the current folder; a single click only highlights it.
class TDirectoryListBox : public TControl {
public:
    // A full path; a drive root keeps its backslash, no other folder has one.
    const std::string& Directory() const { return directory_; }

    // Makes path the current folder and raises OnChange; nothing happens when
    // it already is the current one. A folder that cannot be entered raises
    // EInOutError and the list keeps what it held.
    void SetDirectory(const std::string& path);

    // The folder last current on the drive, or the one the system remembers.
    std::string DirectoryOnDrive(char drive) const;

    // Fills the list; until then it is empty.
    void Fill();

    TNotifyEvent OnChange;

protected:
    const char* WindowClass() const override { return "LISTBOX"; }
    DWORD Style(const ControlDesign&) const override;
    DWORD ExStyle() const override { return WS_EX_CLIENTEDGE; }
    void Configure(const ControlDesign& design) override;
    void Notify(WORD code) override;

private:
    void Show(const std::vector<std::string>& chain, const std::vector<std::string>& subfolders);

    std::string directory_;
    std::vector<std::string> paths_;  // the folder of each entry
    std::map<char, std::string> lastOnDrive_;
    bool filled_ = false;
};

// The drive list: each drive with its letter and, where the system gives
// one, its volume label or network name. Choosing a drive moves the linked
// folder list to that drive's folder.
class TDriveComboBox : public TControl {
public:
    void SetDirList(TDirectoryListBox& list) { dirList_ = &list; }
    char Drive() const { return drive_; }
    void Fill();

protected:
    const char* WindowClass() const override { return "COMBOBOX"; }
    DWORD Style(const ControlDesign&) const override { return CBS_DROPDOWNLIST | WS_VSCROLL; }
    // Room for the list that drops down.
    int WindowHeight(const ControlDesign& design) const override { return design.height + 200; }
    void Configure(const ControlDesign& design) override;
    void Notify(WORD code) override;

private:
    void SelectDrive(char drive);

    TDirectoryListBox* dirList_ = nullptr;
    char drive_ = 0;
    std::vector<char> letters_;  // the drive of each entry
};

}  // namespace tovaki
