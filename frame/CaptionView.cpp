#include "frame/CaptionView.h"

#include "frame/MainFrame.h"
#include "platform/gdi/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNCREATE(CCaptionView, CFormView)

BEGIN_MESSAGE_MAP(CCaptionView, CFormView)
    ON_BN_CLICKED(1781, &CCaptionView::OnMode1)
    ON_BN_CLICKED(1837, &CCaptionView::OnMode2)
END_MESSAGE_MAP()

void CCaptionView::DoDataExchange(CDataExchange* pDX)
{
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, 1837, m_btnMode2);
    DDX_Control(pDX, 1781, m_btnMode1);
}

// The command closes this view with its document: posted, so the view and
// its button are not destroyed inside their own click.
void CCaptionView::OnMode1()
{
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, ID_VIEW_MODE1, 0);
}

void CCaptionView::OnMode2()
{
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, ID_VIEW_MODE2, 0);
}

void CCaptionView::OnDraw(CDC* pDC)
{
    DrawBitmapAt(pDC, m_bmpBackground, 0, 0);
}

BOOL CCaptionView::OnEraseBkgnd(CDC*)
{
    return TRUE;  // the background is not erased first
}
