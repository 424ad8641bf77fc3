#pragma once
// The combo box in its drop-down forms: CBS_DROPDOWN shows an edit part
// (a child edit, id 1001, that takes typing) beside an arrow button;
// CBS_DROPDOWNLIST shows the selected string instead of the edit. The
// window is as tall as its selection field (from the font); the height the
// creator gave is kept as the dropped height, and stays with the window
// when another object subclasses it. Strings with item data and one
// selection; on the closed box Up, Down, Home, End, the page keys, a typed
// first letter (drop-down list) and the wheel move the selection and report
// CBN_SELCHANGE, SetCurSel reports nothing. A press on the arrow (anywhere
// on a drop-down list) drops the list (CBN_DROPDOWN), below the box or
// above it when the work area has no room below. While it is down the same
// keys move its highlight; a click on an entry or Return takes the
// highlighted entry (CBN_SELCHANGE, CBN_SELENDOK); a press outside, on the
// combo again, Escape, the focus leaving or the program losing the
// activation close it unchanged (CBN_SELENDCANCEL); either way CBN_CLOSEUP.
#include <memory>
#include <vector>

#include "platform/base/String.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Wnd.h"

inline const LPCTSTR WC_COMBOBOX = "ComboBox";
constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD CBS_HASSTRINGS = 0x0200;
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr int CB_ERR = -1;
constexpr UINT kComboEditId = 1001;

class CComboDropList;

class CComboBox : public CWnd {
public:
    CComboBox();
    ~CComboBox() override;

    using CWnd::Create;  // the general form stays callable
    void TakeClassData(CWnd& previous) override;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);  // -1 clears; CB_ERR outside the list
    int AddString(LPCTSTR lpszString);
    int InsertString(int nIndex, LPCTSTR lpszString);  // -1 appends
    int DeleteString(UINT nIndex);                      // the remaining count
    void ResetContent();
    int GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    BOOL LimitText(int nMaxChars);
    // The first string from the start that begins with the text, case aside
    // (an empty text begins none); CB_ERR when none does. SelectString
    // selects it, reporting nothing.
    int FindString(int nStartAfter, LPCTSTR lpszString) const;
    int SelectString(int nStartAfter, LPCTSTR lpszString);
    // nIndex -1: the height of the closed combo (its selection field); the
    // list rows keep the font's height.
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    // The dropped list is at least this wide (0: as wide as the combo).
    int SetDroppedWidth(UINT nWidth);
    int GetDroppedWidth() const { return m_droppedWidth; }
    // How far the list scrolls sideways; kept only, the list does not.
    void SetHorizontalExtent(UINT nExtent) { m_horizontalExtent = nExtent; }
    UINT GetHorizontalExtent() const { return m_horizontalExtent; }
    // The dropped height given at creation.
    int GetDroppedHeight() const { return m_droppedHeight; }
    // The edit part of CBS_DROPDOWN, else null.
    // (Its window, child 1001, may be subclassed by another edit object.)
    CEdit* GetEditPart() { return Edit(); }
    BOOL GetDroppedState() const { return m_dropped; }
    // The dropped list's window while it exists, else null.
    CWnd* GetDroppedList() const;
    // The dropped list's row height (from the font) and the rows its
    // dropped height leaves room for, one at least.
    int ListRowHeight() const;
    int ListRoom() const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    UINT OnGetDlgCode() override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    // A quick second press is a press like the first.
    void OnLButtonDblClk(UINT nFlags, CPoint point) override { OnLButtonDown(nFlags, point); }
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    void OnDestroy() override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnCancelMode() override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnEnable(BOOL bEnable) override;

private:
    struct SItem {
        CString text;
        DWORD_PTR data = 0;
    };
    bool HasEdit() const { return (GetStyle() & 0x3) == CBS_DROPDOWN || (GetStyle() & 0x3) == CBS_SIMPLE; }
    CRect ArrowRect() const;
    void FitHeight();             // the selection field's height from the font
    void Select(int index, bool notify);
    void Notify(UINT code);
    void SetEditText(const CString& text);
    void DropDown();
    // Closes the dropped list; an entry's index selects it, -1 changes nothing.
    void CloseUp(int choice);
    // The list's row under a client point, -1 outside it.
    int RowUnder(CPoint point) const;
    // Moves the selection of the closed box, or the dropped list's
    // highlight, to an entry.
    void MoveTo(int index);

    std::vector<SItem> m_items;
    int m_sel = -1;
    int m_droppedHeight = 0;
    int m_droppedWidth = 0;
    int m_fieldHeight = 0;
    UINT m_horizontalExtent = 0;
    CEdit* Edit() const;

    CEdit m_edit;
    HWND m_hEdit = nullptr;
    bool m_settingText = false;
    std::unique_ptr<CComboDropList> m_drop;
    BOOL m_dropped = FALSE;
    bool m_pressInList = false;
};
