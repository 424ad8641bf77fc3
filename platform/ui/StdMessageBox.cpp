/*
 * Shows a message box as a modal dialog built in memory and returns the id of the button that
 * ended it. On the user-interface thread AfxShowStandardMessageBox makes the box, Show blocks the
 * other windows and runs DoModal, OnInitDialog creates the controls and LayOut sizes everything
 * around the measured text. The list of answers, derived from the type in the constructor, drives
 * the buttons, the default and what Enter and Escape may do; it has at least one entry. Open boxes
 * are also kept in a list, through which other code can find one and press its default button.
 */
#include "platform/ui/StdMessageBox.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "platform/base/Locale.h"
#include "platform/base/Runtime.h"
#include "platform/base/Trace.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/ClientDC.h"
#include "platform/gdi/PaintDC.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/SysColors.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/OtherWindowsDisabled.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/UiInternal.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/WinApp.h"

namespace {

// Borrowed pointers in the order of opening. A box enters in OnInitDialog and leaves in OnDestroy,
// or in its destructor at the latest.
std::vector<CStdMessageBox*>& OpenStdBoxes()
{
    static std::vector<CStdMessageBox*> boxes;
    return boxes;
}

// Does nothing for a box that is not listed, so the second call, from the destructor, has no
// effect.
void ForgetStdBox(CStdMessageBox* box)
{
    auto& boxes = OpenStdBoxes();
    boxes.erase(std::remove(boxes.begin(), boxes.end(), box), boxes.end());
}

// Layout, in pixels.
constexpr int kBoxMargin = 12;
constexpr int kBoxIconSize = 32;
constexpr int kBoxIconGap = 12;
constexpr int kBoxTextMinWidth = 120;
constexpr int kBoxTextMaxWidth = 360;
constexpr int kBoxButtonWidth = 80;
constexpr int kBoxButtonHeight = 24;
constexpr int kBoxButtonGap = 8;

}  // namespace

// The box's icon, drawn by the box itself: a red disc with a cross (error),
// a blue disc with "?" (question) or "i" (information), a yellow triangle
// with "!" (warning).
class CStdMessageBox::CIconView : public CWnd {
public:
    explicit CIconView(UINT icon) : m_icon(icon) {}

    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
        // One pixel is left free on each side, so a 32-pixel view draws its shape in 30; the
        // numbers below follow from that.
        rc.DeflateRect(1, 1);
        const COLORREF white = RGB(255, 255, 255);
        // Blue serves both the question and the information icon; the other two replace it.
        COLORREF fill = RGB(30, 110, 210);
        if (m_icon == MB_ICONHAND)
            fill = RGB(210, 40, 40);
        else if (m_icon == MB_ICONEXCLAMATION)
            fill = RGB(245, 195, 20);
        CBrush brush(fill);
        // The outline has the fill's colour; otherwise the DC's own pen would draw a border in its
        // colour.
        CPen outline(PS_SOLID, 1, fill);
        CBrush* oldBrush = dc.SelectObject(&brush);
        CPen* oldPen = dc.SelectObject(&outline);
        if (m_icon == MB_ICONEXCLAMATION) {
            const POINT tri[3] = {{rc.CenterPoint().x, rc.top}, {rc.right - 1, rc.bottom - 2}, {rc.left, rc.bottom - 2}};
            dc.Polygon(tri, 3);
        } else {
            dc.Ellipse(&rc);
        }
        const CPoint c = rc.CenterPoint();
        if (m_icon == MB_ICONHAND) {
            CPen cross(PS_SOLID, 4, white);
            dc.SelectObject(&cross);
            // A fifth of 30 is 6, so each stroke runs from 6 pixels on one side of the centre to 6
            // on the other.
            const int d = rc.Width() / 5;
            dc.MoveTo(c.x - d, c.y - d);
            dc.LineTo(c.x + d, c.y + d);
            dc.MoveTo(c.x + d, c.y - d);
            dc.LineTo(c.x - d, c.y + d);
            // The cross pen ends with this block and must be out of the DC by then.
            dc.SelectObject(&outline);
        } else {
            LOGFONT lf{};
            // A negative height asks for the size of the characters without the leading: 30 * 2 /
            // 3 gives -20.
            lf.lfHeight = -(rc.Height() * 2 / 3);
            lf.lfWeight = FW_BOLD;
            std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "Arial");
            CFont font;
            font.CreateFontIndirect(&lf);
            CFont* oldFont = dc.SelectObject(&font);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(m_icon == MB_ICONEXCLAMATION ? RGB(0, 0, 0) : white);
            const char* mark = m_icon == MB_ICONQUESTION ? "?" : m_icon == MB_ICONEXCLAMATION ? "!" : "i";
            CRect text = rc;
            // The triangle is wider at the bottom, so the text area loses a sixth at the top, 5 of
            // 30 pixels, and the mark sits lower.
            if (m_icon == MB_ICONEXCLAMATION)
                text.top += rc.Height() / 6;
            dc.DrawText(mark, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            dc.SelectObject(oldFont);
        }
        // The original pen and brush go back before the local ones are destroyed.
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    }

private:
    UINT m_icon;
};

CStdMessageBox::CStdMessageBox(LPCTSTR lpszText, UINT nType, CWnd* pOwner)
    : m_text(lpszText ? lpszText : ""), m_type(nType), m_pOwner(pOwner), m_answers(ButtonsOf(nType))
{
    const bool chinese = SystemIsChinese();
    m_template.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    m_template.units = CRect(0, 0, 100, 40);  // laid out again in OnInitDialog
    // Without an application object the caption is empty.
    CWinApp* app = AfxGetApp();
    m_template.caption = app ? app->m_pszAppName : CString();
    m_template.fontFace = chinese ? "SimSun" : "MS Shell Dlg";
    m_template.pointSize = 9;
}

CStdMessageBox::~CStdMessageBox()
{
    ForgetStdBox(this);
    // The window is destroyed here, while the object is still a CStdMessageBox. From a base
    // destructor the call would no longer reach this class's OnDestroy.
    if (m_hWnd)
        DestroyWindow();
}

bool CStdMessageBox::SystemIsChinese()
{
    // The low ten bits hold the primary language and the rest the regional variant: 0x0804 and
    // 0x0404 both leave 0x04.
    return (GetSystemDefaultLCID() & 0x3FF) == 0x04;  // the primary language: Chinese
}

// The order is the order on screen and the one the MB_DEFBUTTON flags count in. An unknown type
// falls back to a single OK, so the list is not empty and front() can be used on it.
std::vector<int> CStdMessageBox::ButtonsOf(UINT nType)
{
    switch (nType & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

CString CStdMessageBox::ButtonText(int answer, bool chinese)
{
    switch (answer) {
    case IDOK: return chinese ? "确定" : "OK";
    case IDCANCEL: return chinese ? "取消" : "Cancel";
    case IDABORT: return chinese ? "中止(&A)" : "&Abort";
    case IDRETRY: return chinese ? "重试(&R)" : "&Retry";
    case IDIGNORE: return chinese ? "忽略(&I)" : "&Ignore";
    case IDYES: return chinese ? "是(&Y)" : "&Yes";
    case IDNO: return chinese ? "否(&N)" : "&No";
    default: return CString();
    }
}

int CStdMessageBox::OpenCount()
{
    return static_cast<int>(OpenStdBoxes().size());
}

// The pointer is good while the box stays open; an index outside the list gives null.
CStdMessageBox* CStdMessageBox::OpenBox(int index)
{
    auto& boxes = OpenStdBoxes();
    return index >= 0 && index < static_cast<int>(boxes.size()) ? boxes[static_cast<size_t>(index)] : nullptr;
}

int CStdMessageBox::DefaultAnswer() const
{
    // With Yes and No and MB_DEFBUTTON3, n is 2, past the end, and the result is IDYES.
    size_t n = 0;
    switch (m_type & MB_DEFMASK) {
    case MB_DEFBUTTON2: n = 1; break;
    case MB_DEFBUTTON3: n = 2; break;
    default: break;
    }
    // A default past the last button is the first one.
    return n < m_answers.size() ? m_answers[n] : m_answers.front();
}

CButton* CStdMessageBox::Button(int answer)
{
    // m_buttons runs parallel to m_answers but is filled in OnInitDialog, so before that the size
    // test makes this return null.
    for (size_t i = 0; i < m_answers.size(); ++i) {
        if (m_answers[i] == answer && i < m_buttons.size())
            return m_buttons[i].get();
    }
    return nullptr;
}

void CStdMessageBox::PressDefault()
{
    // Sends what a click on the default button would send, so the box ends by the usual way
    // through OnCommand. Without a window it does nothing.
    if (m_hWnd)
        SendMessage(WM_COMMAND, MAKEWPARAM(DefaultAnswer(), BN_CLICKED), 0);
}

int CStdMessageBox::Show()
{
    CWnd* owner = AfxGetSafeOwner(m_pOwner);
    // The resolved owner is kept because OnInitDialog centres the box on it.
    m_pOwner = owner;
    m_pParentWnd = owner;
    // The owner itself is the dialog's, disabled and enabled by DoModal.
    const COtherWindowsDisabled others(owner);
    InitModalIndirect(&m_template, owner);
    const INT_PTR result = DoModal();
    // A negative result means the dialog could not run; callers see 0, which is no button's id.
    return result < 0 ? 0 : static_cast<int>(result);
}

BOOL CStdMessageBox::OnInitDialog()
{
    CDialog::OnInitDialog();
    OpenStdBoxes().push_back(this);
    CFont* font = GetDialogFont();
    const bool chinese = SystemIsChinese();

    // Created one pixel in size, as are the buttons; LayOut gives the real places. SS_NOPREFIX
    // shows an '&' in the message as it stands.
    m_textCtl.Create(m_text.GetString(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, CRect(0, 0, 1, 1), this,
                     kTextId);
    m_textCtl.SetFont(font, FALSE);
    const UINT icon = m_type & MB_ICONMASK;
    // Other icon bits leave m_icon null, and LayOut then reserves no room for it.
    if (icon == MB_ICONHAND || icon == MB_ICONQUESTION || icon == MB_ICONEXCLAMATION || icon == MB_ICONASTERISK) {
        m_icon = std::make_unique<CIconView>(icon);
        m_icon->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kBoxIconSize, kBoxIconSize), this, kIconId);
    }
    const int def = DefaultAnswer();
    for (size_t i = 0; i < m_answers.size(); ++i) {
        auto button = std::make_unique<CButton>();
        // Only the first button starts a group, so the arrow keys move among all the buttons. The
        // answer doubles as the control id, which is how OnCommand knows what was pressed.
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                            (m_answers[i] == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        button->Create(ButtonText(m_answers[i], chinese).GetString(), style, CRect(0, 0, 1, 1), this,
                       static_cast<UINT>(m_answers[i]));
        button->SetFont(font, FALSE);
        m_buttons.push_back(std::move(button));
    }
    SetDefID(static_cast<UINT>(def));
    // The order matters: the layout measures with the font and places controls that must exist by
    // now, and centring needs the final size.
    LayOut();
    CenterWindow(m_pOwner);
    if (CButton* b = Button(def))
        GotoDlgCtrl(b);
    return FALSE;  // the focus is on the default button
}

void CStdMessageBox::LayOut()
{
    // The prompt's size: wrapped at the widest line that still reads well.
    CRect textRc(0, 0, kBoxTextMaxWidth, 0);
    {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(GetDialogFont());
        // DT_CALCRECT draws nothing and sets the rectangle to the text's size. The flags match
        // those CStatic paints this style with, so the text wraps at the same places when drawn;
        // change both together.
        dc.DrawText(m_text, &textRc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        dc.SelectObject(old);
    }
    const int textW = std::max(textRc.Width(), kBoxTextMinWidth);
    const int textH = std::max(textRc.Height(), 8);
    const int iconW = m_icon ? kBoxIconSize + kBoxIconGap : 0;
    const int n = static_cast<int>(m_answers.size());
    // Three buttons take 3 * 80 + 2 * 8 = 256 pixels. Beside an icon, a text 150 wide needs 44 +
    // 150 = 194, so the buttons decide and the client is 256 + 24 = 280 wide.
    const int buttonsW = n * kBoxButtonWidth + (n - 1) * kBoxButtonGap;
    const int contentW = std::max(iconW + textW, buttonsW);
    const int bodyH = std::max(textH, m_icon ? kBoxIconSize : 0);
    const int clientW = contentW + 2 * kBoxMargin;
    const int clientH = kBoxMargin + bodyH + kBoxMargin + kBoxButtonHeight + kBoxMargin;

    // The lower of text and icon is centred against the higher: a text 12 high beside the icon
    // starts at 12 + (32 - 12) / 2 = 22.
    const int textTop = kBoxMargin + (bodyH - textH) / 2;
    if (m_icon)
        m_icon->MoveWindow(kBoxMargin, kBoxMargin + (bodyH - kBoxIconSize) / 2, kBoxIconSize, kBoxIconSize, FALSE);
    m_textCtl.MoveWindow(kBoxMargin + iconW, textTop, textW, textH, FALSE);
    // Buttons in a row, centred under the body.
    int x = (clientW - buttonsW) / 2;
    const int y = kBoxMargin + bodyH + kBoxMargin;
    for (auto& b : m_buttons) {
        b->MoveWindow(x, y, kBoxButtonWidth, kBoxButtonHeight, FALSE);
        x += kBoxButtonWidth + kBoxButtonGap;
    }
    CRect window(0, 0, clientW, clientH);
    CRect client;
    GetClientRect(&client);
    CRect outer;
    GetWindowRect(&outer);
    // SetWindowPos takes the outer size, so the frame and caption are added, measured as the
    // difference between the present window and its client area.
    window.right += outer.Width() - client.Width();
    window.bottom += outer.Height() - client.Height();
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CStdMessageBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // OK and Cancel are left to the base class, which leads them to OnOK and OnCancel, where Enter
    // and Escape arrive too. Other ids end the box here if they are among its answers.
    if (id != IDOK && id != IDCANCEL && code == BN_CLICKED &&
        std::find(m_answers.begin(), m_answers.end(), id) != m_answers.end()) {
        EndDialog(id);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CStdMessageBox::OnOK()
{
    // Only a box that has OK ends with it (Enter on a Yes/No box presses
    // its default button, which comes here as that button's own id).
    if (std::find(m_answers.begin(), m_answers.end(), IDOK) != m_answers.end())
        EndDialog(IDOK);
}

void CStdMessageBox::OnCancel()
{
    // Escape and the close box: Cancel where there is one; a box with a
    // single button closes with that button's answer; others stay.
    if (std::find(m_answers.begin(), m_answers.end(), IDCANCEL) != m_answers.end())
        EndDialog(IDCANCEL);
    else if (m_answers.size() == 1)
        EndDialog(m_answers.front());
}

void CStdMessageBox::OnDestroy()
{
    // Leaves the list before the window is gone, so OpenBox does not hand out a box that is
    // closing.
    ForgetStdBox(this);
    CDialog::OnDestroy();
}

int AfxShowStandardMessageBox(LPCTSTR lpszText, UINT nType)
{
    CWinApp* app = AfxGetApp();
    // Without an application object the box is shown on the calling thread.
    if (app && app->m_nThreadID != GetCurrentThreadId()) {
        // A notice another thread asks for shows on the user-interface
        // thread while that thread goes on. A question could not be
        // answered before the asking thread needs its answer: it is traced
        // and taken as OK.
        const HWND mainWnd = app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr;
        if ((nType & MB_TYPEMASK) == MB_OK && mainWnd) {
            // The text is copied because the caller's pointer may be gone when the call runs. Run
            // on the user-interface thread, the same function passes the thread test and shows the
            // box.
            auto* show = new std::function<void()>(
                [text = CString(lpszText ? lpszText : ""), nType] { AfxShowStandardMessageBox(text.GetString(), nType); });
            // Once posted, the function object belongs to whoever handles the message; if posting
            // fails it is deleted here, and the text is just traced.
            if (::PostMessage(mainWnd, ui_detail::kUiPostedCall, 0, reinterpret_cast<LPARAM>(show))) {
                TRACE("Message box passed to the user-interface thread: %s\n", lpszText ? lpszText : "");
                return IDOK;
            }
            delete show;
        }
        TRACE("Message box off the user-interface thread: %s\n", lpszText ? lpszText : "");
        return IDOK;
    }
    TRACE("Message box: %s\n", lpszText ? lpszText : "");
    CStdMessageBox box(lpszText, nType);
    const int answer = box.Show();
    TRACE("Message box closed: %d\n", answer);
    return answer;
}
