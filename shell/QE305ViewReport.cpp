/*
 * Lends the model and the view to a data dialog, both set before its modal loop starts.
 */
#include "grid/DataViewDlg.h"
#include "shell/QE305View.h"

void CQE305View::ShowReport()
{
    CDataViewDlg dlg(nullptr);
    dlg.m_pData = GetModel();
    dlg.m_pView = this;
    dlg.DoModal();
}
