/*
 * Builds dialog windows from templates, runs them modally or modeless, and moves values between
 * their controls and member variables. Both creation routes meet in CreateFromTemplate, which
 * makes the window hidden, adds the font and controls, and then sends WM_INITDIALOG, where
 * OnInitDialog loads the controls. Keys arrive through PreTranslateMessage and IsDialogMessage and
 * end as focus moves or WM_COMMAND messages, which the message map takes to OnOK and OnCancel. The
 * saved focus handle links initialisation, activation and focus handling. Handlers may destroy the
 * window at several points, so the code keeps the HWND aside and tests it again.
 */
#include "platform/ui/Dialog.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/gdi/Brush.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/FontMap.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WndGeometry.h"
#include "platform/ui/WndState.h"

using namespace ui_detail;

namespace {

constexpr LPCTSTR kDialogClass = "#32770";

// The local static makes the registration run once, on the first dialog created; later calls cost
// just the initialisation check.
void RegisterDialogClass()
{
    static const bool done = [] {
        WNDCLASS wc{CS_DBLCLKS | CS_SAVEBITS, LoadCursor(nullptr, IDC_ARROW), nullptr, kDialogClass};
        return AfxRegisterClass(&wc) != FALSE;
    }();
    (void)done;
}

// Visible by its own style: the dialog itself may not be shown yet.
bool IsTabStop(const CWnd* w)
{
    const DWORD style = w->GetStyle();
    return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The child of dlg that is ctl or holds it.
CWnd* DirectChild(const CWnd* dlg, CWnd* ctl)
{
    // Climbs parent by parent until the parent is dlg. A top-level window ends the climb with
    // null, so a control of another window is never taken for one of this dialog.
    while (ctl && ctl->GetParent() != dlg)
        ctl = ctl->IsTopLevel() ? nullptr : ctl->GetParent();
    return ctl;
}

int IndexOf(const std::vector<CWnd*>& v, const CWnd* w)
{
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == w)
            return static_cast<int>(i);
    }
    return -1;
}

// The next visible, enabled control of ctl's group (a run that starts at a
// WS_GROUP control) in creation order, which is the tab order here (the
// window layer's sibling order runs the other way), wrapping inside the
// group; ctl itself when alone.
CWnd* NextGroupItem(const CWnd* dlg, CWnd* ctl, bool previous)
{
    // The group is found by walking back from ctl to the nearest WS_GROUP control (or the first
    // child) and forward to just before the next one (or the last child).
    const std::vector<CWnd*>& kids = dlg->State().children;
    const int at = IndexOf(kids, ctl);
    if (at < 0)
        return nullptr;
    int first = at;
    while (first > 0 && !(kids[static_cast<size_t>(first)]->GetStyle() & WS_GROUP))
        --first;
    int last = at;
    while (last + 1 < static_cast<int>(kids.size()) && !(kids[static_cast<size_t>(last + 1)]->GetStyle() & WS_GROUP))
        ++last;
    const int n = last - first + 1;
    for (int step = 1; step < n; ++step) {
        // Adding n keeps the backward offset from going negative: in a group of 3 with ctl at
        // offset 0, the first step back gives (0 - 1 + 3) % 3 = 2, the last item.
        const int off = previous ? (at - first - step + n) % n : (at - first + step) % n;
        CWnd* c = kids[static_cast<size_t>(first + off)];
        const DWORD style = c->GetStyle();
        if ((style & WS_VISIBLE) && !(style & WS_DISABLED))
            return c;
    }
    return ctl;
}

UINT DlgCode(CWnd* w, LPMSG msg)
{
    // Passing the message lets a control answer for this very key; a null msg asks about the
    // control in general, with a key of 0.
    return static_cast<UINT>(::SendMessage(w->m_hWnd, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

}  // namespace

CWnd* AfxGetSafeOwner(CWnd* pParent)
{
    // A parent without a window cannot own anything, so it is treated like no parent and the main
    // window decides.
    if (pParent && pParent->m_hWnd)
        return pParent->GetTopLevelParent();
    CWnd* main = AfxGetMainWnd();
    if (!main)
        return nullptr;
    // The main window's last active popup: the active window when the main
    // window owns it (at any depth), else the main window.
    CWnd* active = CWnd::GetActiveWindow();
    // Follows the owner chain up from the active window. A chain that never meets the main window,
    // or that reaches a window that is not top-level, falls back to the main window, as does a
    // hidden active window.
    for (CWnd* w = active; w; w = w->GetOwner()) {
        if (w == main)
            return active->IsWindowVisible() ? active : main;
        if (!w->IsTopLevel())
            break;
    }
    return main;
}

// ---------------------------------------------------------------- templates

void AfxCreateTemplateFont(const SDialogTemplate& t, CFont& font)
{
    LOGFONT lf{};
    if ((t.style & DS_SETFONT) && !t.fontFace.IsEmpty()) {
        // Points become pixels at 96 per inch, and the minus sign asks for character height rather
        // than cell height. For 8 points, 8 * 96 / 72 rounds to 11, giving -11.
        lf.lfHeight = -MulDiv(t.pointSize, 96, 72);
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", t.fontFace.GetString());
    } else {
        lf.lfHeight = 16;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "System");
    }
    lf.lfWeight = FW_NORMAL;
    // The font object may still hold a font from an earlier creation, so that is released before
    // the new one is made.
    font.DeleteObject();
    font.CreateFontIndirect(&lf);
}

BOOL AfxCreateTemplateControls(CWnd* pParent, const SDialogTemplate& t, CFont* pFont)
{
    for (const SDialogItem& item : t.items) {
        CWnd* ctl = AfxCreateControlObject(item.className.GetString());
        // A class with no control object of its own still gets a window, wrapped in a plain CWnd
        // that is marked to delete itself.
        if (!ctl) {
            ctl = new CWnd;
            ctl->m_bAutoDelete = TRUE;
        }
        const CRect r = t.ToPixels(item.units);
        // WS_CHILD is forced on and WS_POPUP off, whatever the template item says, so the result
        // is always a child of pParent.
        if (!ctl->CreateEx(item.exStyle, item.className.GetString(), item.text.GetString(),
                           (item.style | WS_CHILD) & ~WS_POPUP, r, pParent, item.id)) {
            // Deleted here just when no window was attached. The first failure ends the run, and
            // CreateFromTemplate then destroys the whole dialog.
            if (!ctl->m_hWnd)
                delete ctl;
            return FALSE;
        }
        if (pFont)
            ctl->SetFont(pFont, FALSE);
    }
    return TRUE;
}

// ---------------------------------------------------------------- data exchange

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // An object already attached is left alone, so a DoDataExchange that runs many times, in
    // either direction, binds each control once.
    if (!pDX || rControl.m_hWnd)
        return;
    if (!rControl.SubclassDlgItem(static_cast<UINT>(nIDC), pDX->m_pDlgWnd))
        pDX->m_bFailed = TRUE;
}

void CDataExchange::Fail()
{
    // The flag is set even when there is no control to focus. It also makes later DDX_Text,
    // DDX_Radio and DDV_MinMaxInt calls of the same exchange do nothing, so the user sees one
    // message at a time.
    m_bFailed = TRUE;
    if (CWnd* c = m_hWndLastControl ? CWnd::FromHandle(m_hWndLastControl) : nullptr) {
        c->SetFocus();
        c->SendMessage(EM_SETSEL, 0, static_cast<LPARAM>(-1));
    }
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    if (!pDX || pDX->m_bFailed || !pDX->m_pDlgWnd)
        return;
    // When the control is missing, value stays as it was and the exchange is not failed.
    CWnd* first = pDX->m_pDlgWnd->GetDlgItem(nIDC);
    if (!first)
        return;
    pDX->m_hWndLastControl = first->m_hWnd;
    const std::vector<CWnd*>& kids = pDX->m_pDlgWnd->State().children;
    const int at = IndexOf(kids, first);
    if (at < 0)
        return;
    // Reset before the scan, so a group with nothing checked saves -1. If several buttons are
    // checked, the first one wins through the value < 0 test below.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (size_t i = static_cast<size_t>(at); i < kids.size(); ++i) {
        CWnd* c = kids[i];
        if (i > static_cast<size_t>(at) && (c->GetStyle() & WS_GROUP))
            break;
        // Controls in the group that are not radio buttons are passed over without using up an
        // index: for radio, label, radio, the second radio button has index 1.
        const UINT code = DlgCode(c, nullptr);
        if (!(code & DLGC_RADIOBUTTON))
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (c->SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED && value < 0)
                value = index;
        } else {
            c->SendMessage(BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    if (!pDX || pDX->m_bFailed || !pDX->m_pDlgWnd)
        return;
    CWnd* c = pDX->m_pDlgWnd->GetDlgItem(nIDC);
    if (!c)
        return;
    // Recorded before the text is read, so that Fail, called here or from a DDV_MinMaxInt that
    // follows, returns the focus to this control.
    pDX->m_hWndLastControl = c->m_hWnd;
    if (!pDX->m_bSaveAndValidate) {
        CString s;
        s.Format("%d", value);
        c->SetWindowText(s);
        return;
    }
    CString s;
    c->GetWindowText(s);
    const char* p = s.GetString();
    while (*p == ' ' || *p == '\t')
        ++p;
    char* end = nullptr;
    // strtol reports overflow through errno but does not clear it on success, so an old value
    // would look like a failure.
    errno = 0;
    const long v = std::strtol(p, &end, 10);
    // Empty text leaves end at p and fails. The INT_MIN and INT_MAX tests matter where long is
    // wider than int, as the cast below would otherwise cut the number.
    bool ok = end != p && errno == 0 && v >= INT_MIN && v <= INT_MAX;
    if (ok) {
        // What follows the number must be blanks up to the end: "42 " gives 42, while "42a" stops
        // at the 'a' and is refused.
        while (*end == ' ' || *end == '\t')
            ++end;
        ok = *end == '\0';
    }
    if (!ok) {
        // The message box comes before Fail because it takes the focus while open; Fail then puts
        // the focus in the control.
        AfxMessageBox("Please enter an integer.", MB_ICONEXCLAMATION);
        pDX->Fail();
        return;
    }
    value = static_cast<int>(v);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    // Does nothing when loading, or after a failure, when value may not hold what the user typed.
    // Both limits are themselves accepted.
    if (!pDX || !pDX->m_bSaveAndValidate || pDX->m_bFailed)
        return;
    if (value >= minVal && value <= maxVal)
        return;
    CString text;
    text.Format("Please enter an integer between %d and %d.", minVal, maxVal);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    pDX->Fail();
}

// ---------------------------------------------------------------- CDialog

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog()
{
    // Destroyed here, while the CDialog part still exists, so messages sent during destruction
    // still reach the CDialog overrides; in the CWnd destructor they no longer would.
    if (m_hWnd)
        DestroyWindow();
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    // The id is kept for a later DoModal. A null parent leaves the one given to the constructor in
    // force.
    m_nIDTemplate = nIDTemplate;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    const SDialogTemplate* t = AfxFindDialogTemplate(nIDTemplate);
    if (!t)
        return FALSE;
    return CreateFromTemplate(t, m_pParentWnd, 0);
}

BOOL CDialog::CreateIndirect(const SDialogTemplate* pTemplate, CWnd* pParentWnd, UINT nID)
{
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    return CreateFromTemplate(pTemplate, m_pParentWnd, nID);
}

BOOL CDialog::CreateFromTemplate(const SDialogTemplate* t, CWnd* pParentWnd, UINT nID)
{
    // One object holds one window at a time, so creating again while a window exists is refused.
    if (!t || m_hWnd)
        return FALSE;
    RegisterDialogClass();
    m_pTemplate = t;
    // The window is made hidden whatever the template says, so the user doesn't see controls
    // appear and move. The template's own WS_VISIBLE is looked at again at the end.
    const DWORD style = t->style & ~WS_VISIBLE;
    const bool child = (style & (WS_CHILD | WS_POPUP)) == WS_CHILD;
    if (child && !pParentWnd)
        return FALSE;

    // The template font goes on the dialog and on every control.
    AfxCreateTemplateFont(*t, m_font);

    // The template gives the client size, so the frame is added around it. A client of 200 x 100
    // with insets of 3 left, right and bottom and 22 on top makes a window of 206 x 125.
    const CRect client = t->ToPixels(t->units);
    const CRect nc = NcInsets(style, t->exStyle, !child);
    CRect rc(client.left, client.top, client.left + client.Width() + nc.left + nc.right,
             client.top + client.Height() + nc.top + nc.bottom);
    if (!child && pParentWnd && !(t->style & DS_ABSALIGN)) {
        // A popup's position counts from its owner's client area.
        CPoint origin(0, 0);
        pParentWnd->ClientToScreen(&origin);
        rc.OffsetRect(origin.x, origin.y);
    }
    if (!CreateEx(t->exStyle, kDialogClass, t->caption.GetString(), style, rc, pParentWnd, nID))
        return FALSE;
    // Initialisation may destroy the window, which would leave m_hWnd unusable for the check after
    // WM_INITDIALOG; this copy stays valid for asking.
    const HWND self = m_hWnd;
    SetFont(&m_font, FALSE);
    if (!AfxCreateTemplateControls(this, *t, &m_font)) {
        DestroyWindow();
        return FALSE;
    }
    if ((t->style & DS_CENTER) && !child)
        CenterWindow();
    // Taken just before initialisation, so AutoCentred can tell whether OnInitDialog moved the
    // dialog.
    CRect before;
    GetWindowRect(&before);
    ::SendMessage(self, WM_INITDIALOG, 0, 0);
    if (!IsWindow(self))
        return FALSE;
    if (!child && AutoCentred(*t, before))
        CenterWindow();
    // A modal dialog is left hidden here; DoModal shows it unless it was ended during
    // initialisation.
    if ((t->style & WS_VISIBLE) && !m_bModal)
        ShowWindow(SW_SHOW);
    return TRUE;
}

// A modal dialog whose template leaves its place open (at (0, 0), neither
// centred nor absolute) is centred on its owner once it is initialised,
// unless its initialisation placed or showed it itself.
bool CDialog::AutoCentred(const SDialogTemplate& t, const CRect& before) const
{
    if ((t.style & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN)) || t.units.left != 0 || t.units.top != 0)
        return false;
    // The window was created hidden, so being visible now means that initialisation showed it.
    if (GetStyle() & WS_VISIBLE)
        return false;
    CRect now;
    GetWindowRect(&now);
    if (now.TopLeft() != before.TopLeft())
        return false;
    // Modal: unowned or its owner disabled.
    const CWnd* owner = GetParent();
    return !owner || !owner->IsWindowEnabled();
}

INT_PTR CDialog::DoModal()
{
    // A table already set, by InitModalIndirect or an earlier creation, goes before the template
    // id.
    const SDialogTemplate* t = m_pTemplate ? m_pTemplate : AfxFindDialogTemplate(m_nIDTemplate);
    if (!t || m_hWnd)
        return -1;
    CWnd* owner = AfxGetSafeOwner(m_pParentWnd);
    // The handle is kept because the owner's object may be gone by the time the dialog ends; later
    // steps check it through IsWindow or FromHandlePermanent.
    const HWND hOwner = owner ? owner->m_hWnd : nullptr;
    // Disabled only when it was enabled, so an owner disabled by an outer
    // dialog stays so after this one.
    const bool enableOwner = owner && owner->IsWindowEnabled();
    if (enableOwner)
        owner->EnableWindow(FALSE);
    // Must be set before creation: it makes an EndDialog call inside OnInitDialog record its
    // result, and keeps CreateFromTemplate from showing the window.
    m_bModal = TRUE;
    m_bEndedEarly = FALSE;
    INT_PTR result = -1;
    if (CreateFromTemplate(t, owner, 0)) {
        const HWND self = m_hWnd;
        // Ended during OnInitDialog: the dialog is never shown, no loop runs, and the recorded
        // value becomes the result.
        if (m_bEndedEarly) {
            result = m_nEarlyResult;
        } else {
            ShowWindow(SW_SHOW);
            SetActiveWindow();
            // The dialog was hidden during WM_INITDIALOG, so HandleInitDialog could just save its
            // first tab stop; the focus is given now that the window is shown.
            if (CWnd* f = FromHandlePermanent(m_hFocusSaved); f && IsChild(f))
                f->SetFocus();
            result = RunModalLoop();
        }
        // The owner comes back before the dialog goes, so it is the one
        // that becomes active.
        if (enableOwner && IsWindow(hOwner))
            ::EnableWindow(hOwner, TRUE);
        // A handler may have destroyed the window during the loop, so the handle must still belong
        // to this object before it is hidden and destroyed.
        if (IsWindow(self) && FromHandlePermanent(self) == this) {
            SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            DestroyWindow();
        }
        if (CWnd* o = FromHandlePermanent(hOwner))
            o->SetActiveWindow();
    } else if (enableOwner && IsWindow(hOwner)) {
        ::EnableWindow(hOwner, TRUE);
    }
    m_bModal = FALSE;
    return result;
}

void CDialog::EndDialog(int nResult)
{
    // Behaves in three ways. With the modal loop running, it stops the loop with nResult; before
    // the loop, it stores nResult for DoModal; for a modeless dialog it hides the window without
    // destroying it, and nResult is unused.
    if (!m_hWnd)
        return;
    if (m_bModal) {
        if (State().modalRunning) {
            EndModalLoop(nResult);
        } else {
            m_bEndedEarly = TRUE;
            m_nEarlyResult = nResult;
        }
        return;
    }
    ShowWindow(SW_HIDE);
}

BOOL CDialog::OnInitDialog()
{
    // Loads the controls from the members. An override that sets the focus itself returns FALSE,
    // so HandleInitDialog leaves it alone.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A failed exchange keeps the dialog open, with the focus on the offending control.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    // Ends without an exchange, so edits still in the controls are not copied to the members.
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    if (!m_hWnd)
        return FALSE;
    // The exchange object lives for this one call; the DDX_ and DDV_ functions report failure
    // through its flag, not by return value.
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return dx.m_bFailed ? FALSE : TRUE;
}

BOOL CDialog::HandleInitDialog(WPARAM)
{
    const BOOL setFocus = OnInitDialog();
    // OnInitDialog may have destroyed the window, and then there are no children to search.
    if (!m_hWnd)
        return FALSE;
    if (setFocus) {
        CWnd* first = FirstTabStop();
        m_hFocusSaved = first ? first->m_hWnd : nullptr;
        // A hidden modeless dialog must not take the focus from the window
        // in use; it gets it when shown and activated.
        if (first && IsWindowVisible())
            first->SetFocus();
    }
    return setFocus;
}

CWnd* CDialog::FirstTabStop() const
{
    for (CWnd* c : State().children) {
        if (IsTabStop(c))
            return c;
    }
    return nullptr;
}

CWnd* CDialog::GetNextDlgTabItem(CWnd* pCtl, BOOL bPrevious) const
{
    const std::vector<CWnd*>& kids = State().children;
    if (kids.empty())
        return nullptr;
    // pCtl may sit deeper than a direct child, such as the edit inside a combo box, so the search
    // starts from the child that holds it.
    CWnd* from = DirectChild(this, pCtl);
    const int n = static_cast<int>(kids.size());
    // Without a starting control, the start is chosen so that the first step lands on the first
    // child going forward, or on the last going back.
    int at = from ? IndexOf(kids, from) : (bPrevious ? 0 : n - 1);
    for (int step = 1; step <= n; ++step) {
        // Adding n * 2 keeps the sum positive for every step. With 5 children, back from 0 gives
        // (0 - 1 + 10) % 5 = 4. The last step returns to the start, so a lone tab stop finds
        // itself.
        const int i = bPrevious ? (at - step + n * 2) % n : (at + step) % n;
        if (IsTabStop(kids[static_cast<size_t>(i)]))
            return kids[static_cast<size_t>(i)];
    }
    return nullptr;
}

void CDialog::NextDlgCtrl() const
{
    // Focus outside the dialog counts as no starting point, so the move goes to the first tab
    // stop.
    if (CWnd* next = GetNextDlgTabItem(GetFocus(), FALSE))
        const_cast<CDialog*>(this)->GotoDlgCtrl(next);
}

void CDialog::PrevDlgCtrl() const
{
    if (CWnd* prev = GetNextDlgTabItem(GetFocus(), TRUE))
        const_cast<CDialog*>(this)->GotoDlgCtrl(prev);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (!pWndCtrl || !pWndCtrl->m_hWnd)
        return;
    pWndCtrl->SetFocus();
    // An edit field entered from the keyboard has its text selected.
    if (DlgCode(pWndCtrl, nullptr) & DLGC_HASSETSEL)
        pWndCtrl->SendMessage(EM_SETSEL, 0, -1);
}

DWORD CDialog::GetDefID() const
{
    // An id set through SetDefID goes first, then the first default push button among the
    // children, then IDOK. The id is in the low word and DC_HASDEFID in the high word, so IDOK
    // alone gives 0x534B0001.
    if (m_defId)
        return MAKELONG(m_defId, DC_HASDEFID);
    for (CWnd* c : State().children) {
        if (c->GetClassName().CompareNoCase(WC_BUTTON) == 0 && (c->GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return MAKELONG(c->GetDlgCtrlID(), DC_HASDEFID);
    }
    return MAKELONG(IDOK, DC_HASDEFID);
}

void CDialog::SetDefID(UINT nID)
{
    // Zero drops the explicit choice, and GetDefID searches the buttons again.
    m_defId = nID;
}

void CDialog::ClickDefault()
{
    const int id = LOWORD(GetDefID());
    CWnd* button = GetDlgItem(id);
    // A disabled default button blocks the command. A missing one does not: the command still goes
    // out with a null handle, so Enter reaches OnOK in a dialog that has no OK button.
    if (button && !button->IsWindowEnabled())
        return;
    SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button ? button->m_hWnd : nullptr));
}

BOOL CDialog::IsDialogMessage(LPMSG lpMsg)
{
    if (!lpMsg || !m_hWnd || lpMsg->message != WM_KEYDOWN)
        return FALSE;
    CWnd* target = FromHandlePermanent(lpMsg->hwnd);
    // Keys for windows outside this dialog are left to others.
    if (!target || (target != this && !IsChild(target)))
        return FALSE;
    const HWND self = m_hWnd;
    const UINT code = target != this ? DlgCode(target, lpMsg) : 0;
    if (code & DLGC_WANTALLKEYS)
        return FALSE;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    switch (lpMsg->wParam) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB)
            return FALSE;
        // With the focus on the dialog itself there is no starting control, so Tab goes to the
        // first stop and Shift+Tab to the last. The key is taken even when no stop exists.
        if (CWnd* next = GetNextDlgTabItem(target == this ? nullptr : target, shift ? TRUE : FALSE))
            GotoDlgCtrl(next);
        return TRUE;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if ((code & DLGC_WANTARROWS) || target == this)
            return FALSE;
        CWnd* ctl = DirectChild(this, target);
        CWnd* next = ctl ? NextGroupItem(this, ctl, lpMsg->wParam == VK_LEFT || lpMsg->wParam == VK_UP) : nullptr;
        if (next && next != ctl) {
            next->SetFocus();
            const UINT nextCode = DlgCode(next, nullptr);
            // Moving onto an automatic radio button also clicks it, so the choice follows the
            // arrows; other controls merely get the focus.
            if ((nextCode & DLGC_RADIOBUTTON) && (next->GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                next->SendMessage(BM_CLICK);
        }
        return TRUE;
    }
    case VK_RETURN:
        // A focused push button takes Enter for itself in place of the default button.
        if (target != this && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) && target->IsWindowEnabled())
            SendMessage(WM_COMMAND, MAKEWPARAM(target->GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(target->m_hWnd));
        else
            ClickDefault();
        return TRUE;
    case VK_ESCAPE: {
        CWnd* cancel = GetDlgItem(IDCANCEL);
        ::SendMessage(self, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                      reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr));
        return TRUE;
    }
    default:
        return FALSE;
    }
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // The base class sees the message first, and whatever it takes never reaches the dialog keys.
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    return IsDialogMessage(pMsg);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return HandleInitDialog(wParam);
    case DM_GETDEFID:
        return GetDefID();
    case DM_SETDEFID:
        SetDefID(static_cast<UINT>(wParam));
        return TRUE;
    case WM_ACTIVATE:
        // Leaving: remember where the focus was, to put it back.
        if (LOWORD(wParam) == WA_INACTIVE) {
            // Saved just when the focus is inside this dialog; OnSetFocus reads the handle when
            // the dialog gets the focus back. The message then goes on to the base class.
            CWnd* f = GetFocus();
            if (f && IsChild(f))
                m_hFocusSaved = f->m_hWnd;
        }
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        // A close request is the Cancel button.
        CWnd* cancel = GetDlgItem(IDCANCEL);
        // A disabled Cancel button blocks closing, while a missing one doesn't. The base class
        // never sees WM_CLOSE, so OnCancel decides what happens to the window.
        if (!cancel || cancel->IsWindowEnabled())
            SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr));
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void CDialog::OnSetFocus(CWnd* pOldWnd)
{
    // The dialog passes the focus on to a control. The saved one is used if it is still a visible,
    // enabled tab stop of this dialog, else the first tab stop; with neither, the dialog keeps the
    // focus.
    CWnd* f = FromHandlePermanent(m_hFocusSaved);
    if (!f || !IsChild(f) || !IsTabStop(f))
        f = FirstTabStop();
    if (f) {
        f->SetFocus();
        return;
    }
    CWnd::OnSetFocus(pOldWnd);
}

BOOL CDialog::OnEraseBkgnd(CDC* pDC)
{
    if (!pDC)
        return FALSE;
    // Asking through WM_CTLCOLORDLG lets a handler choose the background by returning a brush; the
    // system face colour is the fallback.
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessage(WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(pDC->GetSafeHdc()), reinterpret_cast<LPARAM>(m_hWnd)));
    if (!brush)
        brush = GetSysColorBrush(COLOR_3DFACE);
    CRect rc;
    GetClientRect(&rc);
    pDC->FillRect(&rc, CBrush::FromHandle(brush));
    return TRUE;
}

void CDialog::MapDialogRect(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    // Before any template is set, the System font's base units are used.
    const CSize b = m_pTemplate ? m_pTemplate->BaseUnits() : CFontMap::DialogBaseUnits("System", 0);
    *lpRect = CFontMap::MapDialogRect(CRect(*lpRect), b);
}

void CDialog::SetDlgItemText(int nID, LPCTSTR lpszString)
{
    if (CWnd* c = GetDlgItem(nID))
        c->SetWindowText(lpszString);
}

int CDialog::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so a missing control gives an empty string and a length of 0, not the
    // caller's old text.
    rString.Empty();
    if (CWnd* c = GetDlgItem(nID))
        c->GetWindowText(rString);
    return rString.GetLength();
}
