#include "shell/QE305View.h"

#include "platform/gdi/DC.h"

IMPLEMENT_DYNCREATE(CQE305View, CView)

namespace {
constexpr UINT kSkinBitmap = 285;
}

CQE305Doc* CQE305View::GetQE305Doc() const
{
    auto* doc = dynamic_cast<CQE305Document*>(GetDocument());
    return doc ? &doc->Data() : nullptr;
}

void CQE305View::OnInitialUpdate()
{
    if (!m_bmpSkin.GetSafeHandle())
        m_bmpSkin.LoadBitmap(kSkinBitmap);
    m_bInitialised = TRUE;
    CView::OnInitialUpdate();
}

void CQE305View::OnDraw(CDC* pDC)
{
    DrawBitmapAt(pDC, m_bmpSkin, 0, 0);
}

BOOL CQE305View::OnEraseBkgnd(CDC*)
{
    return TRUE;  // the skin covers what shows
}
