#include "shell/AboutDlg.h"

#include "model/SharedTexts.h"

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The template's caption and version line are replaced here.
    SetWindowText(PickText("帮助", "About"));
    SetDlgItemText(1867, "DSP QE305 Version 1.0");
    return TRUE;
}
