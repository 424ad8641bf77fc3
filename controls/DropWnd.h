#pragma once
// The drop-down popup: a topmost window owned by its button, placed in
// screen coordinates, holding one CDropListBox that fills it. A choice made
// with the pointer over the popup is sent to the owner as 1826 (index, 0);
// a selection change the list reports with the pointer elsewhere falls back
// to the last chosen row. While it shows, its list is the window layer's
// open drop-down: it takes the keys (Return chooses the highlighted row as
// a click does, Escape closes it unchanged) and a press elsewhere, the
// focus or the activation going away close it unchanged.
#include "controls/DropListBox.h"
#include "platform/ui/Wnd.h"

constexpr UINT WM_DROP_CHOICE = 1826;
constexpr UINT kDropListId = 1825;

// Where a drop list of the given width opens for a button at buttonScreen:
// as high as its rows (at most maxHeight; an empty list takes maxHeight),
// below the button over its last pixel row, or above it when it would pass
// the bottom of the work area.
CRect PlaceDropList(const CRect& buttonScreen, int width, CDropListBox* list, int maxHeight);

class CDropWnd : public CWnd {
public:
    CDropWnd() = default;
    ~CDropWnd() override;

    using CWnd::Create;  // the general form stays callable
    virtual BOOL Create(CWnd* pOwner, UINT nID);

    CDropListBox* GetListBox() { return &m_list; }
    BOOL IsShown() const { return m_bShown; }
    CWnd* GetOwnerButton() const { return m_pOwner; }
    // Hides the popup and reports the row to the owner as a choice.
    void Choose(int index);
    // Hides the popup; the list goes back to the row it had when it opened.
    void Dismiss();

    void OnSize(UINT nType, int cx, int cy) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;

protected:
    void OnListSelChange();
    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_pOwner = nullptr;
    BOOL m_bShown = FALSE;
    int m_nOpenSel = -1;  // the list's row when the popup last opened
    CDropListBox m_list;
};
