#pragma once
// The IPv4 address control: one window drawing four fields of 0..255 with
// dots between them. The control itself holds the focus (no child edits),
// so a dialog asking for the focus window gets the control's id. Digits go
// into the current field; a third digit or a "." moves to the next field;
// a field left with a value above 255 holds 255. The window text is the
// dotted address both ways (blank fields read 0). Leaving a field tells the
// parent with WM_NOTIFY IPN_FIELDCHANGED (the parent may change the value);
// a change by the user also sends EN_CHANGE as WM_COMMAND.
#include <array>
#include <string>

#include "platform/ui/ControlDefs.h"
#include "platform/ui/Wnd.h"

inline const LPCTSTR WC_IPADDRESS = "SysIPAddress32";

constexpr UINT IPM_CLEARADDRESS = WM_USER + 100;
constexpr UINT IPM_SETADDRESS = WM_USER + 101;
constexpr UINT IPM_GETADDRESS = WM_USER + 102;
constexpr UINT IPM_SETRANGE = WM_USER + 103;
constexpr UINT IPM_SETFOCUS = WM_USER + 104;
constexpr UINT IPM_ISBLANK = WM_USER + 105;
constexpr UINT IPN_FIRST = static_cast<UINT>(-860);
constexpr UINT IPN_FIELDCHANGED = IPN_FIRST;

struct NMIPADDRESS {
    NMHDR hdr;
    int iField;
    int iValue;
};
using LPNMIPADDRESS = NMIPADDRESS*;

constexpr DWORD MAKEIPADDRESS(BYTE b1, BYTE b2, BYTE b3, BYTE b4)
{
    return (static_cast<DWORD>(b1) << 24) | (static_cast<DWORD>(b2) << 16) | (static_cast<DWORD>(b3) << 8) | b4;
}
constexpr WORD MAKEIPRANGE(BYTE low, BYTE high)
{
    return static_cast<WORD>((static_cast<WORD>(high) << 8) | low);
}
constexpr BYTE FIRST_IPADDRESS(DWORD x) { return static_cast<BYTE>((x >> 24) & 0xFF); }
constexpr BYTE SECOND_IPADDRESS(DWORD x) { return static_cast<BYTE>((x >> 16) & 0xFF); }
constexpr BYTE THIRD_IPADDRESS(DWORD x) { return static_cast<BYTE>((x >> 8) & 0xFF); }
constexpr BYTE FOURTH_IPADDRESS(DWORD x) { return static_cast<BYTE>(x & 0xFF); }

class CIPAddressCtrl : public CWnd {
public:
    CIPAddressCtrl() = default;

    using CWnd::Create;  // the general form stays callable
    void TakeClassData(CWnd& previous) override;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL IsBlank() const;
    void ClearAddress();
    int GetAddress(BYTE& nField0, BYTE& nField1, BYTE& nField2, BYTE& nField3) const;  // non-blank fields
    int GetAddress(DWORD& dwAddress) const;
    void SetAddress(BYTE nField0, BYTE nField1, BYTE nField2, BYTE nField3);
    void SetAddress(DWORD dwAddress);
    void SetFieldFocus(WORD nField);
    void SetFieldRange(int nField, BYTE nLower, BYTE nUpper);
    int GetFieldFocus() const { return m_field; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    UINT OnGetDlgCode() override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnEnable(BOOL bEnable) override;

private:
    struct SField {
        std::string digits;  // up to three; empty is blank
        BYTE low = 0;
        BYTE high = 255;
    };
    // Parses "a.b.c.d" (missing or bad parts blank) into the fields.
    void SetText(const CString& text);
    CString DottedText() const;  // blank fields as 0
    void SyncWindowText();
    // Leaves the current field: clamps it, tells the parent, moves on.
    void LeaveField();
    void MoveTo(int field);
    void MoveOn();    // to the next field, its digits selected
    void Unselect();
    int Len(int field) const { return static_cast<int>(m_fields[field].digits.size()); }
    void ChangedByUser();
    CRect FieldRect(int field) const;
    int TextWidth(const std::string& text) const;
    int LineHeight() const;
    void UpdateCaret();

    std::array<SField, 4> m_fields{};
    int m_field = 0;   // the field holding the caret
    int m_caret = 0;   // character position within it
    bool m_hasCaret = false;
    bool m_replace = false;  // entered by moving on: a digit replaces the field
};
