#pragma once
// A two-state bitmap key (bypass keys and the like): one bitmap chosen by
// the on/off state, a check look, a disabled look, hover and press; no
// caption. It may beep when the pointer enters, repeat 1325 to its parent
// while held, send 1626 when the pointer enters, and have a label over it
// repaint after each of its paints. Its template control is owner-drawn.
#include "controls/MouseMoveNotify.h"
#include "platform/ui/Button.h"

class CFontStatic;

// Posted to the parent every 80 ms while an auto-repeat key is held
// (control id, repeat count from 1).
constexpr UINT WM_XPBUTTON_REPEAT = 1325;

class CXPButton : public CButton {
public:
    // What an editor's keys do differently; the defaults are the first
    // editor's.
    struct SRules {
        // The first move over the key sends 1626 while the notification is on.
        bool moveNotice = true;
    };

    CXPButton();
    explicit CXPButton(const SRules& rules);

    static constexpr UINT_PTR kRepeatTimer = 7;
    static constexpr UINT kRepeatMs = 80;

    void SetBitmaps(UINT onNormal, UINT onHover, UINT onPressed, UINT offNormal, UINT offHover, UINT offPressed);
    void SetState(BOOL on);
    BOOL GetState() const { return m_bState; }
    void SetCheckedBitmaps(UINT checkOn, UINT checkOff);
    void SetCheck(BOOL check);
    BOOL GetCheck() const { return m_bCheck; }
    void SetDisabledBitmaps(UINT disabledOn, UINT disabledOff);
    void SetDisabled(BOOL disabled);
    void EnableHoverSound(BOOL on) { m_bHoverSound = on; }
    BOOL IsHoverSoundOn() const { return m_bHoverSound; }
    void SetSoundName(BOOL on, const CString& name);
    void PlayHoverSound();
    void SetUseHand(BOOL use) { m_bUseHand = use; }
    void EnableAutoRepeat(BOOL on) { m_bAutoRepeat = on; }
    int GetRepeatCount() const { return m_nRepeatCount; }
    void SetLinkedLabel(CFontStatic* pLabel) { m_pLinkedLabel = pLabel; }
    void EnableMouseMoveNotify(BOOL on) { m_moveNotify.Enable(on); }
    BOOL IsHover() const { return m_bHover; }
    BOOL IsPressed() const { return m_bPressed; }
    // The picture its state, hover and press choose now.
    UINT ShownBitmap() const { return ChooseBitmap(); }
    // Paints at once on a context of the window.
    void Redraw();
    static HBITMAP CreateStretchedBitmap(HBITMAP hSource, int width, int height);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

protected:
    LRESULT OnMouseLeaveMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseHoverMsg(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    UINT ChooseBitmap() const;
    void RepaintLabelArea();
    void EndRepeat();

    UINT m_nOffNormal = 0, m_nOffHover = 0, m_nOffPressed = 0;
    UINT m_nOnNormal = 0, m_nOnHover = 0, m_nOnPressed = 0;
    UINT m_nDisabledOn = 0, m_nDisabledOff = 0;
    UINT m_nCheckOff = 0, m_nCheckOn = 0;
    BOOL m_bHoverSound = FALSE;
    BOOL m_bState = TRUE;
    BOOL m_bCheck = FALSE;
    HCURSOR m_hHandCursor = nullptr;
    BOOL m_bUseHand = TRUE;
    BOOL m_bHover = FALSE;
    BOOL m_bPressed = FALSE;
    CString m_strSoundName;
    BOOL m_bSound = FALSE;
    BOOL m_bDisabled = FALSE;
    BOOL m_bAutoRepeat = FALSE;
    CFontStatic* m_pLinkedLabel = nullptr;
    int m_nRepeatCount = 0;
    CMouseMoveNotify m_moveNotify;
    UINT m_nMissingBmp = 0;  // last id found missing, traced once
    // The last picture read and its size: a key nobody sees needs no more
    // of it while its size is that one.
    UINT m_nSizedBmp = 0;
    CSize m_sizedBmp;
    bool m_bLabelRepaintPending = false;
};
