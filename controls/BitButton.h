#pragma once
// The pages' push button: one bitmap per look (unselected and selected sets,
// highlight for blinking, disabled), its caption over the bitmap in a font
// and colour per look, hover tracking with up to two partners that mirror
// the hover look, the hand cursor and an optional 1626 to the parent. It
// never latches itself: pages set the selected look. Bitmaps are loaded for
// each paint, and the window takes the size of the bitmap drawn.
#include "controls/HandCursor.h"
#include "controls/MouseMoveNotify.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Font.h"
#include "platform/ui/Button.h"

class CBitButton : public CButton {
public:
    // What an editor's buttons do differently; the defaults are the first
    // editor's.
    struct SRules {
        // A move to a new point sends 1626 while the notification is on.
        bool moveNotice = true;
        // The cursor resource of the hand.
        UINT handCursor = kDefaultHandCursor;
    };

    CBitButton();
    explicit CBitButton(const SRules& rules);

    enum EKind { kindPush = 0, kindCheck = 2, kindRadio = 4 };  // as ButtonKindOf
    static constexpr int kNarrowTextInset = 19;
    static constexpr DWORD kHoverTimeMs = 1;

    void SetBitmaps(UINT normal, UINT hover, UINT pressed, UINT selNormal, UINT selHover, UINT selPressed);
    void SetDisabledBitmaps(UINT disabled, UINT disabledSelected);
    // The bitmap of a look: 0 normal, 1 hover, 2 pressed, 3..5 the selected
    // three, 6 disabled, 7 disabled and selected; 0 for none.
    UINT GetBitmapId(int look) const;
    void SetHighlightBitmaps(UINT highlight, UINT selHighlight);
    void SetTextColors(COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF selNormal, COLORREF selHover,
                       COLORREF selPressed);
    void SetFonts(CFont* normal, CFont* hover, CFont* pressed, CFont* selNormal, CFont* selHover, CFont* selPressed);
    void SetDisabledTextColor(COLORREF clr) { m_clrDisabledText = clr; }
    void SetDisabledFont(CFont* pFont) { m_pDisabledFont = pFont; }
    void SetDisabledTextAlign(UINT align) { m_nDisabledTextAlign = align; }
    void SetDisabledTextOffsetX(int x) { m_nDisabledTextOffsetX = x; }
    // Kept only in the form whose disabled caption can move down
    // (ControlForms); else the caption moves only sideways.
    void SetDisabledTextOffsetY(int y);
    void SetTextOffset(BOOL on, int top);
    void SetSelected(BOOL selected);
    BOOL GetSelected() const { return m_bSelected; }
    void SetHighlight(BOOL highlight);
    void SetHover(BOOL hover);
    void EnableMouseMoveNotify(BOOL on) { m_moveNotify.Enable(on); }
    void SetIndex(int index) { m_nIndex = index; }
    int GetIndex() const { return m_nIndex; }
    void SetPartners(CBitButton* partner1, CBitButton* partner2);
    // SW_HIDE first forgets the partners (for good).
    virtual BOOL ShowWindow(int nCmdShow);
    void InvalidateParentArea();
    static int GetBitmapWidth(HBITMAP hBitmap);
    static int GetBitmapHeight(HBITMAP hBitmap);
    // A new bitmap of the given size holding the source stretched over it
    // in the given mode (colour on colour unless asked otherwise); the
    // caller frees it. Null for an empty size or source. Every skinned
    // control that fits its bitmap to its window uses this one.
    static HBITMAP CreateStretchedBitmap(HBITMAP hSource, int width, int height, int stretchMode = COLORONCOLOR);
    void LoadHandCursor();

    // Paints the whole push button from the stored draw record.
    void DrawButton();

    int GetKind() const { return m_nKind; }
    BOOL IsHover() const { return m_bHover; }
    BOOL IsPressed() const { return m_bPressed; }
    BOOL GetHighlight() const { return m_bHighlight; }
    UINT GetTextAlign() const { return m_nTextAlign; }
    CBitButton* GetPartner(int i) const { return i == 0 ? m_pPartner1 : m_pPartner2; }

    BOOL m_bNarrowText = FALSE;

    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

protected:
    LRESULT OnMouseLeaveMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseHoverMsg(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void SyncPartnerHover(BOOL hover);
    void PaintBitmap(CDC* pDC, UINT id);

    int m_nKind = kindPush;
    LPDRAWITEMSTRUCT m_pDIS = nullptr;
    UINT m_nNormalBmp = 0, m_nHoverBmp = 0, m_nPressedBmp = 0, m_nHighlightBmp = 0;
    COLORREF m_clrNormal = 0, m_clrHover = 0, m_clrPressed = 0;
    CFont* m_pNormalFont = nullptr;
    CFont* m_pHoverFont = nullptr;
    CFont* m_pPressedFont = nullptr;
    BOOL m_bSelected = FALSE;
    UINT m_nSelNormalBmp = 0, m_nSelHoverBmp = 0, m_nSelPressedBmp = 0, m_nSelHighlightBmp = 0;
    COLORREF m_clrSelNormal = 0, m_clrSelHover = 0, m_clrSelPressed = 0;
    CFont* m_pSelNormalFont = nullptr;
    CFont* m_pSelHoverFont = nullptr;
    CFont* m_pSelPressedFont = nullptr;
    CFont* m_pDisabledFont = nullptr;
    UINT m_nDisabledSelBmp = 0, m_nDisabledBmp = 0;
    COLORREF m_clrDisabledText = 0;
    UINT m_nDisabledTextAlign = DT_CENTER;
    BOOL m_bHover = FALSE;
    BOOL m_bHighlight = FALSE;
    BOOL m_bPressed = FALSE;
    UINT m_nTextAlign = DT_CENTER;
    BOOL m_bTextOffset = FALSE;
    int m_nTextTopOffset = 4;
    HCURSOR m_hHandCursor = nullptr;
    UINT m_nHandCursorId = kDefaultHandCursor;
    BOOL m_bUseHand = TRUE;
    int m_nDisabledTextOffsetX = 0;
    int m_nDisabledTextOffsetY = 0;
    BOOL m_bDisabledOffsetY = TRUE;
    int m_nIndex = -1;
    CMouseMoveNotify m_moveNotify;
    CBitButton* m_pPartner1 = nullptr;
    CBitButton* m_pPartner2 = nullptr;
    UINT m_nMissingBmp = 0;  // last id found missing, traced once
};
