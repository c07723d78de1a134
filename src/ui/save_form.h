// The destination folder dialog: a drive list and a folder list in which the
// user opens the folder for converted JPEG files, and the folder's path in
// an edit box. Shown modally by the settings dialog; it keeps its drive,
// folder and text between openings.
#pragma once

#include "platform/controls.h"
#include "platform/controls_folders.h"
#include "platform/form.h"

namespace tovaki {

class TSaveForm : public TForm {
public:
    // Creates the hidden dialog; the lists start in the process's current
    // folder at this moment and are filled when first shown.
    TSaveForm();

    TDriveComboBox DriveComboBox1;
    TDirectoryListBox DirectoryListBox1;
    TEdit Edit1;
    TLabel Label1;
    TButton Button1;  // "ＯＫ": modal result 1
    TButton Button2;  // "ｷｬﾝｾﾙ": modal result 2

    void DirectoryListBox1Change();

protected:
    void FormShow() override;

private:
    bool filled_ = false;
};

// The one destination folder dialog of the process, created by start-up
// right after the settings dialog.
void CreateSaveForm();
TSaveForm& SaveForm();
// Destroys it; start-up's end, or a test's.
void FreeSaveForm();

}  // namespace tovaki
