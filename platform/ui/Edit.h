#pragma once
// The edit control: one line or several (ES_MULTILINE; Enter makes a new
// line with ES_WANTRETURN, a vertical scroll bar with WS_VSCROLL), aligned
// left, centred or right, optionally read-only. Caret, selection by mouse
// and Shift with the movement keys, the editing keys, the clipboard (through
// the host's clipboard interface) and input-method text, which arrives as
// characters. Positions count characters. The text limit counts GBK bytes,
// as the device and the files do (a Chinese character takes 2). Edits by
// the user set the modify flag and send EN_UPDATE, then EN_CHANGE, to the
// parent; colours come from the parent (WM_CTLCOLOREDIT, or
// WM_CTLCOLORSTATIC when read-only or disabled).
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ControlDefs.h"
#include "platform/ui/Wnd.h"

// The system clipboard's text, as the host offers it; a process-local store
// stands in until a host installs its own.
class IClipboard {
public:
    virtual ~IClipboard() = default;
    virtual CString GetText() = 0;
    virtual void SetText(const CString& text) = 0;
    // Whether the clipboard holds text at all (an empty text counts).
    virtual BOOL HasText() = 0;
};
void SetUiClipboard(IClipboard* clipboard);
IClipboard& GetUiClipboard();

class CEdit : public CWnd {
public:
    CEdit() = default;

    using CWnd::Create;  // the general form stays callable
    void TakeClassData(CWnd& previous) override;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void GetSel(int& nStartChar, int& nEndChar) const;
    DWORD GetSel() const;
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    void LimitText(int nChars = 0);  // GBK bytes; 0: the largest limit
    void SetLimitText(UINT nMax) { LimitText(static_cast<int>(nMax)); }
    UINT GetLimitText() const;
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    int GetLineCount() const;
    // GBK bytes of the line that holds character nIndex (a character GBK
    // lacks counts 2, as for the limit). -1: the unselected bytes of the
    // lines that hold the selection, so the caret's whole line when nothing
    // is selected.
    int LineLength(int nIndex = -1) const;
    void Clear();
    void Copy();
    void Cut();
    void Paste();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    UINT OnGetDlgCode() override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnEnable(BOOL bEnable) override;
    void OnSize(UINT nType, int cx, int cy) override;

protected:
    // Texts the program sets (WM_SETTEXT) send no EN_UPDATE or EN_CHANGE:
    // for an edit whose parent hears only of the user's edits.
    void SetQuietTextSets(bool quiet) { m_quietTextSets = quiet; }
    // Whether setting text would leave the edit as it is: the same text,
    // nothing selected, caret and view at the start, not modified.
    bool IsTextSetUnchanged(LPCTSTR text) const;

private:
    bool Multi() const { return (GetStyle() & ES_MULTILINE) != 0; }
    bool ReadOnly() const { return (GetStyle() & ES_READONLY) != 0; }
    // Replaces the selection by text as the user would; FALSE when nothing
    // could be inserted (limit) or the control is read-only.
    bool UserReplace(const std::u32string& text);
    void Replace(const std::u32string& text);
    void SyncWindowText();
    void Notify(UINT code);
    void MoveCaret(int pos, bool extend);
    int LineOf(int pos) const;
    int LineStart(int line) const;
    int LineEnd(int line) const;  // before the line break
    int LineHeight() const;
    int TextWidth(int from, int to) const;  // of a part of one line
    int LineX(int line) const;              // where the line's text starts
    CPoint PosToPoint(int pos) const;
    int PointToPos(CPoint p) const;
    void EnsureCaretVisible();
    void UpdateCaret();
    void UpdateScrollBar();
    int VisibleLines() const;

    // A one-line edit nobody sees measures nothing: measuring its text
    // loads its font, which a field given the focus on a page not shown yet
    // need not. What it would have worked out is kept with what it was
    // worked out from, and worked out when anything reads it (drawing, the
    // mouse, a caret shown, another font) in the order it was asked for.
    struct SPlace {
        std::u32string text;
        int pos = 0;        // the caret
        int width = 0;      // of the client area
        DWORD style = 0;    // alignment and password
        size_t scrolls = 0; // the scrolls asked for before it
    };
    int MeasureText(const std::u32string& text, int from, int to, DWORD style) const;
    // Where the caret's text position lies in the unscrolled line.
    int PlaceX(const SPlace& place) const;
    // The whole one-line text fits a client area this wide (it never
    // scrolls then).
    bool FitsWhole(const std::u32string& text, int width, DWORD style) const;
    SPlace PlaceNow() const;
    void ScrollTo(const SPlace& place);
    void SettlePlaces() const;
    mutable std::vector<SPlace> m_scrollsHeld;
    mutable std::optional<SPlace> m_caretHeld;

    std::u32string m_text;
    int m_selStart = 0;  // anchor
    int m_selEnd = 0;    // caret
    int m_limit = 0x7FFFFFFE;
    bool m_modified = false;
    bool m_hasCaret = false;
    bool m_selecting = false;
    bool m_bVScroll = false;  // WS_VSCROLL asked for
    int m_scrollX = 0;     // pixels, one-line edits
    int m_topLine = 0;     // multi-line edits
    int m_preferredX = -1; // kept through Up/Down
    bool m_quietTextSets = false;
};
