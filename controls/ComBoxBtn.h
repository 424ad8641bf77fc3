#pragma once
// The drop-down selector: a bitmap-skinned button showing the chosen text
// that opens a CDropWnd list under itself (above when the work area ends
// first). A choice or a wheel step posts 1826 (report id, index) to the
// parent; while disabled it can show "NULL". The popup is made by
// CreateDropList, shown and hidden from then on, and destroyed with the
// button.
#include <memory>

#include "controls/DropWnd.h"
#include "controls/MouseMoveNotify.h"
#include "platform/gdi/Font.h"
#include "platform/ui/Button.h"

class CComBoxBtn : public CButton {
public:
    // What differs in the older form of the selector: no text layout or
    // "NULL" settings (the text keeps 5/20 insets, centred, in every state),
    // a grey disabled text in the context's font, and a plain enable.
    // Other editors may keep the text insets while disabled, and send no
    // 1626 (a move still hands the focus to the open list).
    struct SForm {
        BOOL textLayout = TRUE;
        BOOL nullOption = TRUE;
        BOOL refreshOnEnable = TRUE;
        BOOL disabledOwnFont = TRUE;
        COLORREF disabledText = 0xCCCCCC;
        BOOL moveNotice = TRUE;
        BOOL disabledInsets = FALSE;
    };
    static SForm OlderForm() { return SForm{FALSE, FALSE, FALSE, FALSE, 0x9B9B9B}; }

    struct STextLayout {
        int leftInset;
        int rightInset;
        UINT format;
    };

    CComBoxBtn();
    explicit CComBoxBtn(const SForm& form);
    ~CComBoxBtn() override;

    void SetBitmaps(UINT normal, UINT hover);
    void SetDisabledBitmap(UINT id) { m_nDisabledBmp = id; }
    void SetTextColors(COLORREF normal, COLORREF hover);
    void SetHighlightColor(COLORREF ignored, COLORREF colour);
    void SetNullWhenDisabled(BOOL on);
    void EnableMouseMoveNotify(BOOL on) { m_bMoveNotify = on; }
    void SetTextLayout(const STextLayout& layout);
    // The button stops owning fonts.
    void SetFonts(CFont* normal, CFont* hover);
    void SetHover(BOOL highlighted);
    BOOL CreateDropList(CWnd* pOwner, UINT reportId);

    int AddString(LPCTSTR text);
    int InsertString(int index, LPCTSTR text);
    void ResetContent();
    // An index outside the list changes nothing.
    void SetCurSel(int index);
    // No choice: the list selects nothing and the face shows no text.
    void ClearSel();
    int GetCurSel() const;
    int GetCount() const;
    virtual BOOL EnableWindow(BOOL bEnable = TRUE);

    CDropWnd* GetDropWnd() const { return m_pDrop.get(); }
    BOOL IsHover() const { return m_bHover; }
    BOOL IsHighlighted() const { return m_bHighlighted; }
    UINT GetReportId() const { return m_nReportId; }
    int GetMaxListHeight() const { return m_nMaxListHeight; }
    void ShowDropList();

    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

protected:
    LRESULT OnListSelect(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseLeaveMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseHoverMsg(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void RedrawNow();
    void PaintBitmap(CDC* pDC, UINT id);
    CDropListBox* List() const { return m_pDrop ? m_pDrop->GetListBox() : nullptr; }

    SForm m_form;
    int m_nKind = 0;
    UINT m_nNormalBmp = 0, m_nHoverBmp = 0, m_nDisabledBmp = 0;
    COLORREF m_clrNormal = 0xFFFFFF, m_clrHover = 0xFFFFFF, m_clrHighlight = 0x0000FF;
    CFont* m_pNormalFont = nullptr;
    CFont* m_pHoverFont = nullptr;
    BOOL m_bOwnFonts = TRUE;
    BOOL m_bHighlighted = FALSE;
    BOOL m_bHover = FALSE;
    HCURSOR m_hHandCursor = nullptr;
    BOOL m_bUseHand = TRUE;
    std::unique_ptr<CDropWnd> m_pDrop;
    int m_nListWidth = 0;
    int m_nMaxListHeight = 130;
    UINT m_nReportId = 0;
    CRect m_rcClient;
    CRect m_rcDrop;
    int m_nWheel = 0;
    BOOL m_bMoveNotify = FALSE;
    bool m_hasLastPoint = false;
    CPoint m_lastPoint;
    int m_nLeftInset = 5, m_nRightInset = 20;
    UINT m_nTextFormat = DT_CENTER;
    BOOL m_bNullWhenDisabled = FALSE;
};
