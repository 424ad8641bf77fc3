#pragma once
// A window of our own window system. Every window has a handle in the
// runtime's table (so posting works from any thread) and this object behind
// it; messages reach WindowProc on the window's own thread. Children draw
// into their top-level window's one retained surface, so drawing through
// GetDC stays until that area is painted again and pixels can be read back.
//
// Dispatch: WindowProc -> OnWndMsg, which looks in the class's message map
// (numbered messages, commands, notifications), then calls the virtual
// OnXxx handler of a standard message; what nobody handles goes to
// DefWindowProc. Calls the platform carries out as messages (ShowWindow,
// SetWindowText, EnableWindow, SetWindowPos) become sends when made from
// another thread, and InvalidateRect a post, so window data stays on the
// window's thread.
#include <cstddef>
#include <functional>
#include <memory>


#include "platform/base/Rect.h"
#include "platform/base/String.h"
#include "platform/base/MessageTarget.h"
#include "platform/base/Runtime.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/MessageMap.h"

class CBitmap;
class CDC;
class CFont;
class CMenu;
class CRgn;
class CScrollBar;
class CSurface;
struct SWndState;

class CWnd : public CCmdTarget, public IMessageTarget {
public:
    CWnd();
    ~CWnd() override;

    HWND m_hWnd = nullptr;

    // Z-order places for SetWindowPos.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    // The object behind a handle (every window has one), or null.
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd);

    // ---- creation and destruction ----
    // rect is in the parent's client coordinates for a child, in screen
    // coordinates for a top-level window. A class name registered with
    // AfxRegisterClass gives class style, cursor and background; null or
    // unknown names get the plain window class.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hWndParent, UINT nIDorMenu, LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();

    // Attaching an existing window to this object: the window's state moves
    // here; its previous object (made by the layer, e.g. for a dialog
    // template's control) is deleted when it was marked auto-delete.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();
    BOOL Attach(HWND hWndNew);
    HWND Detach();

    // ---- overridables ----
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PreSubclassWindow();
    // On subclassing, before PreSubclassWindow: what a control class keeps
    // for its window (its items, selection, ranges, the dropped height a
    // template gave) moves here from the object that owned the window, so
    // the window keeps it whichever object ends up serving it. previous has
    // already let go of the window; overrides take what previous's class
    // has in common with theirs and pass previous on to their base.
    virtual void TakeClassData(CWnd& previous);
    virtual void PostNcDestroy();
    // Queued messages pass here for this window and each of its parents
    // before dispatch; TRUE means handled (not dispatched).
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A parent passes a control's notification (WM_COMMAND, WM_NOTIFY,
    // WM_CTLCOLOR*, WM_DRAWITEM, WM_HSCROLL/VSCROLL) back to it first.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);
    // Default processing of the message being handled.
    LRESULT Default();
    // The message being handled on this thread (window, number, parameters).
    static const MSG* GetCurrentMessage();
    // PreTranslateMessage from the message's window up to hWndStop (excluded).
    static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);

    // ---- messages ----
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE);

    // ---- tree ----
    CWnd* GetParent() const;         // the parent of a child, the owner of a top-level window
    // A child's owner is its parent unless SetOwner named another window
    // (null once that window is gone).
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd);
    CWnd* SetParent(CWnd* pWndNewParent);
    CWnd* GetTopLevelParent() const;  // the top-level window this one lives in (itself if top-level)
    CWnd* GetWindow(UINT nCmd) const;
    CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const { return GetWindow(nFlag); }
    CWnd* GetTopWindow() const { return GetWindow(GW_CHILD); }
    CWnd* GetDlgItem(int nID) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);
    BOOL IsChild(const CWnd* pWnd) const;
    // The next (bPrevious: the previous) control of pWndCtl's group among this
    // window's children, wrapping round within the group. A group runs from
    // a WS_GROUP control to the control before the next one; hidden and
    // disabled controls are skipped. pWndCtl when no other qualifies.
    CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    CWnd* ChildWindowFromPoint(POINT point) const;  // client coordinates; this when none
    static CWnd* WindowFromPoint(POINT point);      // screen coordinates
    BOOL IsTopLevel() const;

    // ---- styles, state, text ----
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    LONG_PTR GetWindowLongPtr(int nIndex) const;
    LONG_PTR SetWindowLongPtr(int nIndex, LONG_PTR value);
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;  // this and every parent visible
    // Minimised, maximised (ShowWindow with SW_MINIMIZE, SW_SHOWMAXIMIZED,
    // SW_RESTORE; WM_SIZE tells the window with SIZE_MINIMIZED, ...).
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    // The pictures the desktop shows for a top-level window; the previous one.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;
    // A frame's menu; the layer keeps it but draws no menu bar. Null: none.
    BOOL SetMenu(CMenu* pMenu);
    CMenu* GetMenu() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    void SetWindowText(LPCTSTR lpszString);
    // The program's message box (AfxMessageBox); the caption is not used.
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = 0);
    void SetWindowText(const CString& s) { SetWindowText(s.GetString()); }
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;
    // Class data given at creation.
    UINT GetClassStyle() const;
    CString GetClassName() const;
    HCURSOR GetClassCursor() const;
    HBRUSH GetClassBackground() const;

    // ---- geometry ----
    void GetWindowRect(LPRECT lpRect) const;  // screen coordinates
    void GetClientRect(LPRECT lpRect) const;  // (0, 0, width, height) of the client area
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    BOOL BringWindowToTop();
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    // The window's shape, window coordinates; null removes it. The window
    // owns the region afterwards (pRgn is emptied).
    int SetWindowRgn(HRGN hRgn, BOOL bRedraw);
    int GetWindowRgn(HRGN hRgn) const;

    // ---- painting ----
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void ValidateRgn(CRgn* pRgn);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
    int GetUpdateRgn(CRgn* pRgn, BOOL bErase = FALSE);
    CDC* BeginPaint(PAINTSTRUCT* lpPaint);
    void EndPaint(const PAINTSTRUCT* lpPaint);
    // A context on the client area (GetWindowDC: the whole window) until
    // ReleaseDC.
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* pDC);
    void SetRedraw(BOOL bRedraw = TRUE);

    // ---- input ----
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    CWnd* SetActiveWindow();
    static CWnd* GetActiveWindow();
    BOOL SetForegroundWindow();
    static CWnd* GetForegroundWindow();

    // ---- the window's own scroll bars (WS_HSCROLL, WS_VSCROLL) ----
    // A bar whose range the page covers is hidden (disabled with
    // SIF_DISABLENOSCROLL). Clicks on a bar send WM_HSCROLL / WM_VSCROLL to
    // the window itself while the button is held (a modal loop, as the
    // platform's: post the button-up along with the press in tests).
    BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
    int GetScrollPos(int nBar) const;
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const;
    int GetScrollLimit(int nBar);
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
    BOOL EnableScrollBar(int nSBFlags, UINT nArrowFlags = ESB_DISABLE_BOTH);
    // Moves the client area's pixels (and, without lpRect, the children) on
    // the surface; what comes uncovered is invalidated with erase.
    void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = nullptr, LPCRECT lpClipRect = nullptr);

    // ---- the caret ----
    void CreateSolidCaret(int nWidth, int nHeight);
    void CreateCaret(CBitmap* pBitmap);
    void ShowCaret();
    void HideCaret();
    static void SetCaretPos(POINT point);
    static CPoint GetCaretPos();

    // ---- message filters ----
    // A filter sees the window's messages before its WindowProc, whichever
    // object has subclassed the window; TRUE means handled, with *pResult
    // the answer. One filter per owner; an owner removes its own.
    using MessageFilter = std::function<BOOL(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)>;
    void AddMessageFilter(const void* owner, MessageFilter filter);
    void RemoveMessageFilter(const void* owner);

    // ---- timers (on the runtime clock) ----
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);
    // See ::QuietTimer: TIMER_QUIET, TIMER_QUIET_UNTIL_POINTER or TIMER_AWAKE.
    BOOL QuietTimer(UINT_PTR nIDEvent, UINT how);

    // ---- modal loops ----
    // Dispatches messages until EndModalLoop; returns its result.
    virtual int RunModalLoop(DWORD dwFlags = 0);
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int nResult);

    // ---- threads ----
    // TRUE on the thread that owns the window.
    BOOL IsOnOwnThread() const;
    // Runs fn on the window's own thread (directly when already there, else
    // as a send, which waits): what a control does for calls the platform
    // carries out as messages, such as a progress bar's SetPos.
    LRESULT CallOnOwnThread(const std::function<LRESULT()>& fn);

    // ---- top-level windows ----
    // The surface a top-level window draws into (null for a child).
    CSurface* GetSurface() const;
    // Moves a top-level window with the pointer until the button is let go:
    // the platform's own move where it offers one, else ours.
    void BeginWindowDrag();

    // ---- standard message handlers (default: default processing) ----
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void OnClose();
    virtual void OnPaint();
    virtual void OnNcPaint();
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnShowWindow(BOOL bShow, UINT nStatus);
    virtual void OnEnable(BOOL bEnable);
    virtual void OnTimer(UINT_PTR nIDEvent);
    virtual void OnSetFocus(CWnd* pOldWnd);
    virtual void OnKillFocus(CWnd* pNewWnd);
    virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    virtual void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    virtual int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    virtual void OnRButtonUp(UINT nFlags, CPoint point);
    virtual void OnRButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnMButtonDown(UINT nFlags, CPoint point);
    virtual void OnMButtonUp(UINT nFlags, CPoint point);
    virtual void OnMButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    virtual void OnMouseHover(UINT nFlags, CPoint point);
    virtual void OnMouseLeave();
    virtual LRESULT OnNcHitTest(CPoint point);
    virtual void OnNcLButtonDown(UINT nHitTest, CPoint point);
    virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual UINT OnGetDlgCode();
    virtual void OnCaptureChanged(CWnd* pWnd);
    virtual void OnCancelMode();
    virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    virtual void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void OnContextMenu(CWnd* pWnd, CPoint pos);
    virtual void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    virtual void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    virtual void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    virtual void OnSysCommand(UINT nID, LPARAM lParam);
    virtual BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData);
    virtual void OnParentNotify(UINT message, LPARAM lParam);
    virtual void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    // Reached through ON_WM_SYSCOLORCHANGE(); the default processing passes
    // the message from a top-level window to all its descendants.
    void OnSysColorChange();

    // IMessageTarget: the runtime's entry to this window.
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    CWnd* AsWindow() override { return this; }

    // For the layer: the window's state, never null while the object lives.
    SWndState& State() const { return *m_pState; }
    // The layer made this object (a dialog template's control); it deletes
    // it when another object subclasses the window or the window ends.
    BOOL m_bAutoDelete = FALSE;

protected:
    DECLARE_MESSAGE_MAP()

private:
    explicit CWnd(HWND placeholder);  // the z-order places
    // SubclassWindow of a window found at siblingIndex in its parent's list.
    BOOL SubclassWindowAt(HWND hWnd, std::size_t siblingIndex);
    std::unique_ptr<SWndState> m_pState;
    bool m_placeholder = false;
};

// Window classes: class style, cursor and background of windows created
// with the name. Returns the name (made up when lpszClassName is null).
struct WNDCLASS {
    UINT style;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCTSTR lpszClassName;
};
BOOL AfxRegisterClass(const WNDCLASS* lpWndClass);
CString AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                            HICON hIcon = nullptr);
BOOL GetClassInfo(LPCTSTR lpszClassName, WNDCLASS* lpWndClass);
