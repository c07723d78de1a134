// The settings dialog: the JPEG quality, where JPEG files go, the program
// that opens them and whether the bitmap is deleted. OK stores the four
// settings in Tovaki.ini and registers the context-menu verb; the dialog is
// the main window of a run without a bitmap. Its hidden image holds the
// bitmap of a conversion.
#pragma once

#include "platform/controls.h"
#include "platform/controls_open_dialog.h"
#include "platform/form.h"
#include "ui/image.h"

namespace tovaki {

class TSettei : public TForm {
public:
    // Creates the hidden dialog and runs FormCreate.
    TSettei();

    TImage Image1;  // never shown: the picture holder of the conversion job
    TGroupBox GroupBox1;
    TTrackBar TrackBar1;
    TEdit Edit1;
    TGroupBox GroupBox2;
    TRadioButton RadioButton1;
    TRadioButton RadioButton2;
    TEdit Edit2;
    TButton Button1;
    TGroupBox GroupBox3;
    TCheckBox CheckBox1;
    TEdit Edit3;
    TButton Button2;
    TCheckBox CheckBox2;
    TButton Button3;
    TButton Button4;
    TLabel Label1;
    TOpenDialog OpenDialog1;

    void FormCreate();
    void TrackBar1Change();
    void Button3Click();
    void FormShow() override;
    void Button4Click();
    void Button1Click();
    void Button2Click();
    void RadioButton1Click();
    void CheckBox1Click();
};

// The one settings dialog of the process. Start-up creates it first of all
// forms, which makes it the main form, then the destination folder dialog.
void CreateSettei();
TSettei& Settei();
// Destroys it; start-up's end, or a test's.
void FreeSettei();

}  // namespace tovaki
