#pragma once
// The main view. So far it paints the skin (bitmap 285) at its top-left
// corner and erases nothing; pages, buttons and the link come later.
#include "model/QE305Doc.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"

using CQE305Document = CDocumentOf<CQE305Doc>;

class CQE305View : public CView {
    DECLARE_DYNCREATE(CQE305View)

public:
    CQE305View() = default;

    // The document's data, or null.
    CQE305Doc* GetQE305Doc() const;
    BOOL IsInitialised() const { return m_bInitialised; }

    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    CBitmap m_bmpSkin;
    BOOL m_bInitialised = FALSE;
};
