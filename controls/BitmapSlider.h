#pragma once
// The pages' fader: a static control drawn from bitmaps (a channel and a
// thumb, each with an optional active variant, plus a disabled thumb) that
// keeps an integer position within 0..maximum and follows the mouse, the
// keys and the wheel. Every change reaches the parent by a posted message:
// 10449 while the thumb moves (at most once per 50 ms) and 10450 when a move
// ends. Vertical faders are read and written from the top (the inverted
// value). A paired numeric field is highlighted while the slider has the
// focus.
#include "model/FilterSlider.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Static.h"

class CDC;
class CNumEdit;

constexpr UINT WM_BITMAPSLIDER_MOVING = 10449;
constexpr UINT WM_BITMAPSLIDER_MOVED = 10450;
// Sent by an owner: the slider takes the focus.
constexpr UINT WM_BITMAPSLIDER_TAKEFOCUS = 1225;

// What an editor's faders do differently; the defaults are line A's.
struct SSliderRules {
    int pageStep = 13;
    // Line A counts positions from 0 whatever minimum it is given.
    bool keepRangeMin = false;
    // New bitmaps repaint the parent's area under the fader.
    bool bitmapsRepaintParent = true;
    // A thumb id given again is not loaded again.
    bool skipRepeatedThumb = true;
    // A disabled fader shows its disabled thumb (else no thumb at all).
    bool disabledThumb = true;
};

class CBitmapSlider : public CStatic, public CFilterSlider {
public:
    explicit CBitmapSlider(const SSliderRules& rules = SSliderRules{});
    ~CBitmapSlider() override;

    static constexpr UINT_PTR kMoveTimer = 5;
    static constexpr UINT kMoveTimerMs = 50;
    static constexpr COLORREF kKeyFromPixel = 0xFF000000;

    BOOL SetBitmapChannel(UINT nChannelID, UINT nActiveID, BOOL bTransparent = FALSE,
                          COLORREF clrTransColor = kKeyFromPixel, int iTransPixelX = 0, int iTransPixelY = 0);
    BOOL SetBitmapThumb(UINT nThumbID, UINT nActiveID, BOOL bTransparent = FALSE,
                        COLORREF clrTransColor = kKeyFromPixel, int iTransPixelX = 0, int iTransPixelY = 0);
    void SetBitmapThumbDisabled(UINT nID);

    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    void SetRangeMin(int nMin, BOOL bRedraw = FALSE);
    void SetRangeMax(int nMax, BOOL bRedraw = FALSE);
    int GetRangeMin() const { return m_nMin; }
    int GetRangeMax() const { return m_nMax; }
    void SetMargins(int nLeft, int nTop, int nRight, int nBottom);
    void SetMarginLeft(int n) { m_nMarginLeft = n; }
    void SetMarginTop(int n) { m_nMarginTop = n; }
    void SetMarginRight(int n) { m_nMarginRight = n; }
    void SetMarginBottom(int n) { m_nMarginBottom = n; }
    void SetVertical(BOOL bVertical) { m_bVertical = bVertical; }
    BOOL IsVertical() const { return m_bVertical; }
    void EnableMouseMoveNotify(BOOL bOn) { m_bMouseMoveNotify = bOn; }
    void SetValueMode(int nMode) { m_nValueMode = nMode; }
    int GetValueMode() const { return m_nValueMode; }
    void SetBuddyEdit(CNumEdit* pEdit) { m_pBuddyEdit = pEdit; }
    void SetFocusRectFlag(BOOL bOn, BOOL bRedraw = FALSE);

    void SetPos(int nPos);
    int GetPos() const { return m_nPos; }
    // Position := maximum - value (value - 80 in value mode 10), unclamped;
    // repainted at once.
    void SetInvertedPos(int nValue) override;
    int GetInvertedPos() const;
    void SetPosFromTop(int nValue);
    int GetRemaining() const { return m_nMax - m_nPos; }
    int SetPageSize(int nSize);
    int GetPageSize() const { return m_nPage; }
    // Value modes 1 and 2 map a frequency to a position; others ignore it.
    void SetFrequency(int hz) override;
    int GetFrequency() const;

    void Enable(BOOL bEnable = TRUE);
    BOOL IsEnabled() const { return m_bEnable; }
    void SetFocusState(BOOL bFocus);
    BOOL GetFocusState() const { return m_bFocus; }

    // Thumb centre along the travel for a position, and back.
    int PosToPixel(int nPos) const;
    int PixelToPos(int nPixel) const;
    BOOL IsDragging() const { return m_bLButtonDown; }
    UINT GetLastThumbID() const { return m_nLastThumbID; }

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    UINT OnGetDlgCode() override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

protected:
    LRESULT OnTakeFocus(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void LoadHandCursor();
    void InvalidateParentArea();
    void Redraw();
    void PostToParent(UINT message);
    void PageTowardPoint(CPoint point);
    int AxisOf(CPoint point) const { return m_bVertical ? point.y : point.x; }
    int ThumbAlong() const { return m_bVertical ? m_nThumbHeight : m_nThumbWidth; }
    int ChannelAlong() const { return m_bVertical ? m_nHeight : m_nWidth; }
    int MarginStart() const { return m_bVertical ? m_nMarginTop : m_nMarginLeft; }
    int MarginEnd() const { return m_bVertical ? m_nMarginBottom : m_nMarginRight; }
    int TargetPixel(CPoint point) const;
    // The position a drag gives at a pixel of the travel, held to the range.
    int PosAtTarget(int nPixel) const;
    CRect ThumbRect() const;
    int FrequencyIndex() const;
    void DrawBitmap(CDC* pDC, int x, int y, int w, int h, CBitmap* pBmp, int xSrc, int ySrc, CBitmap* pMask,
                    BOOL bTransparent);
    void CopyBackground(CDC* pDC, int x, int y, int w, int h, CBitmap* pBmp);
    void RestoreBackground(CDC* pDC, int x, int y, CBitmap* pBmp);
    // pBmp's key pixels (clrTrans, or the colour at x, y) made black and
    // pMask white there, black elsewhere; made once per picture and rule,
    // then shared.
    static void PrepareMask(CBitmap* pBmp, CBitmap* pMask, COLORREF clrTrans, int x, int y);
    static void MakeMask(CBitmap* pBmp, CBitmap* pMask, COLORREF clrTrans, int x, int y);
    void FreeChannel();
    void FreeThumb();

    // What a paint draws from, bar the parent's pixels under a see-through
    // fader (those come with an invalidation of their own).
    struct SLook {
        int thumbPixel = 0, width = 0, height = 0, thumbWidth = 0, thumbHeight = 0;
        int rectLeft = 0, rectTop = 0, rectRight = 0, rectBottom = 0;
        int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
        unsigned bitmaps = 0;
        BOOL vertical = FALSE, channel = FALSE, channelActive = FALSE, thumb = FALSE, thumbActive = FALSE;
        BOOL transparentChannel = FALSE, transparentThumb = FALSE;
        BOOL enable = FALSE, focus = FALSE, buttonDown = FALSE, drawFocusRect = FALSE;
        bool operator==(const SLook&) const = default;
    };
    SLook CurrentLook() const;

    SSliderRules m_rules;
    CNumEdit* m_pBuddyEdit = nullptr;
    int m_nValueMode = 0;
    HCURSOR m_hCursorHand = nullptr;
    BOOL m_bUseHandCursor = TRUE;
    BOOL m_bMouseMoveNotify = FALSE;
    CPoint m_ptLastMouse;
    int m_nMax = 100;
    int m_nMin = 0;
    int m_nPos = 0;
    int m_nPage;
    CRect m_rect;
    int m_nWidth = 0, m_nHeight = 0;
    int m_nThumbWidth = 0, m_nThumbHeight = 0;
    int m_nMarginLeft = 0, m_nMarginRight = 0, m_nMarginTop = 0, m_nMarginBottom = 0;
    int m_nThumbBgX = -1, m_nThumbBgY = -1;
    int m_nMouseOffset = 0;
    BOOL m_bMovedByMouse = FALSE;
    BOOL m_bVertical = TRUE;
    BOOL m_bChannelActive = FALSE, m_bThumbActive = FALSE;
    BOOL m_bTransparentChannel = FALSE, m_bTransparentThumb = FALSE;
    BOOL m_bThumb = FALSE, m_bChannel = FALSE;
    BOOL m_bLButtonDown = FALSE;
    BOOL m_bFocus = FALSE;
    BOOL m_bFocusRect = FALSE;
    BOOL m_bDrawFocusRect = TRUE;
    BOOL m_bEnable = TRUE;
    CBitmap m_bmChannel, m_bmChannelMask, m_bmChannelActive, m_bmChannelActiveMask;
    CBitmap m_bmThumb, m_bmThumbMask, m_bmThumbActive;
    CBitmap m_bmThumbBg;
    CBitmap m_bmThumbDisabled;
    UINT m_nLastThumbID = static_cast<UINT>(-1);
    // Counts every change of the pictures the fader draws with.
    unsigned m_nBitmapGeneration = 0;
    // The look of the last paint; a position set again that draws the same
    // paints nothing.
    SLook m_painted;
    bool m_bPainted = false;
};
