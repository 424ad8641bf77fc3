#pragma once
// The mode-choice form: two buttons asking the main frame for a new main
// view in view mode 1 or 2, over a background bitmap. Only command 32774 of
// the main frame opens it; nothing in the program issues that command.
#include "controls/SkinButton.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/FormView.h"

class CCaptionView : public CFormView {
    DECLARE_DYNCREATE(CCaptionView)

public:
    static constexpr UINT IDD = 227;
    CCaptionView() : CFormView(IDD) {}

    CSkinButton m_btnMode2;  // 1837
    CSkinButton m_btnMode1;  // 1781
    // Nothing loads it: the view paints an empty bitmap.
    CBitmap m_bmpBackground;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnDraw(CDC* pDC) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

protected:
    void OnMode1();
    void OnMode2();
    DECLARE_MESSAGE_MAP()
};
