/*
 * Builds the template's controls on the view at creation, then moves values between controls and
 * members through DoDataExchange, which does nothing until a derived class overrides it.
 */
#include "platform/ui/FormView.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"

int CFormView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_pTemplate = AfxFindDialogTemplate(m_nIDTemplate);
    if (!m_pTemplate)
        return -1;
    AfxCreateTemplateFont(*m_pTemplate, m_font);
    SetFont(&m_font, FALSE);
    return AfxCreateTemplateControls(this, *m_pTemplate, &m_font) ? 0 : -1;
}

void CFormView::DoDataExchange(CDataExchange*) {}

BOOL CFormView::UpdateData(BOOL bSaveAndValidate)
{
    if (!m_hWnd)
        return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return dx.m_bFailed ? FALSE : TRUE;
}

void CFormView::OnInitialUpdate()
{
    // FALSE fills the controls from the members, before the base class's initial update runs.
    UpdateData(FALSE);
    CView::OnInitialUpdate();
}

void CFormView::OnDraw(CDC*) {}
