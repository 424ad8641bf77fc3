#pragma once
// A skinned button: paints itself from up to five bitmaps (normal, down,
// over, disabled, focus), may be cut to the shape of a mask bitmap, draws
// its bitmaps at their own size, stretched or tiled, with or without a 3-D
// edge, and works as a push button, check box or radio button (its own
// group rule, through message 1040). It shows the hand cursor, carries a
// tooltip and may post 1324 to its parent every 200 ms while held.
#include <memory>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Rgn.h"
#include "platform/ui/Button.h"
#include "platform/ui/ToolTipCtrl.h"

// Posted to the parent while a long-press button is held (id, value).
constexpr UINT WM_SKIN_LONGPRESS = 1324;
// Posted by a checked radio skin button to the other controls of its group.
constexpr UINT WM_SKIN_RADIOINFO = 1040;

class CSkinButton : public CButton {
public:
    CSkinButton();
    ~CSkinButton() override;

    static constexpr UINT_PTR kLongPressTimer = 6;
    static constexpr UINT kLongPressMs = 200;
    enum EKind { kindPush = 0, kindCheck = 2, kindRadio = 4 };

    void SetSkin(UINT normal, UINT down, UINT over, UINT disabled, UINT focus, UINT mask, short drawMode,
                 short border, short margin);
    COLORREF SetTextColor(COLORREF color);
    void SetToolTipText(const CString& text);
    void SetToolTipColor(COLORREF textColor, COLORREF backColor);
    void RelayEvent(UINT message, WPARAM wParam, LPARAM lParam);
    void EnableLongPress(int value);

    void DrawBitmap(CDC* pDC, CBitmap* pBitmap, const CRect& rect, int drawMode);
    void DrawBitmapTiled(CDC* pDC, CBitmap* pBitmap, const CRect& rect);
    HRGN CreateRegionFromMask(CBitmap* pMask, COLORREF transparent);
    static int GetBitmapWidth(HBITMAP hBitmap);
    static int GetBitmapHeight(HBITMAP hBitmap);

    int GetKind() const { return m_kind; }
    BOOL IsDown() const { return m_down; }
    BOOL IsOver() const { return m_over; }
    short GetDrawMode() const { return m_drawMode; }
    CToolTipCtrl* GetToolTip() const { return m_pToolTip.get(); }

    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnMouseLeave() override;

private:
    void DeleteBitmaps();
    void EndPress();
    bool UnderCursorIsThis() const;

    HCURSOR m_hHand = nullptr;
    BYTE m_check = 0;
    int m_kind = kindPush;
    BYTE m_over = 0;
    BYTE m_down = 0;
    std::unique_ptr<CToolTipCtrl> m_pToolTip;
    CBitmap m_bmpNormal, m_bmpDown, m_bmpDisabled, m_bmpMask, m_bmpOver, m_bmpFocus;
    short m_focusMargin = 0;
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_hotTextColor = RGB(255, 0, 0);
    int m_border = 1;  // raised edges until a skin says otherwise
    short m_drawMode = 1;
    CFont m_font;
    BOOL m_longPress = FALSE;
    int m_longPressValue = 0;
};
