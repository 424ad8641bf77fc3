#pragma once
// A window made from a dialog template: its controls are created from the
// template's table (pixels from dialog units by the template font, the font
// set on every control), then OnInitDialog runs. Modal (DoModal: the owner
// is disabled while the dialog runs its own loop) or modeless (Create).
// The keyboard works the dialog way: Tab and Shift+Tab walk the tab stops,
// arrows move in a group, Enter presses the default button, Escape cancels,
// each unless the focused control asks for the key (WM_GETDLGCODE).
#include <memory>

#include "platform/gdi/Font.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Wnd.h"

// Standard control ids and answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDC_STATIC = -1;

// Dialog messages.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

class CDataExchange;

class CDialog : public CWnd {
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    using CWnd::Create;  // the general form stays callable
    // Modeless: creates the dialog (shown when the template says WS_VISIBLE).
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(const SDialogTemplate* pTemplate, CWnd* pParentWnd = nullptr, UINT nID = 0);
    // Modal: runs until EndDialog; its argument is the result (-1 when the
    // dialog could not be made).
    virtual INT_PTR DoModal();
    // A modal dialog from a template table of the caller's (which must
    // outlive the dialog), in place of a registered id.
    BOOL InitModalIndirect(const SDialogTemplate* pTemplate, CWnd* pParentWnd = nullptr)
    {
        m_pTemplate = pTemplate;
        if (pParentWnd)
            m_pParentWnd = pParentWnd;
        return pTemplate != nullptr;
    }
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);
    // Runs the data exchange: TRUE when it completed.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // The dialog keys of pMsg, when it is for this dialog: TRUE when taken.
    BOOL IsDialogMessage(LPMSG lpMsg);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    DWORD GetDefID() const;
    void SetDefID(UINT nID);
    // The next (or previous) visible, enabled tab stop after pCtl, wrapping.
    CWnd* GetNextDlgTabItem(CWnd* pCtl, BOOL bPrevious = FALSE) const;

    void MapDialogRect(LPRECT lpRect) const;
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, CString& rString) const;
    const SDialogTemplate* GetTemplate() const { return m_pTemplate; }
    CFont* GetDialogFont() { return m_font.GetSafeHandle() ? &m_font : nullptr; }
    BOOL IsModal() const { return m_bModal; }

    UINT m_nIDHelp = 0;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSetFocus(CWnd* pOldWnd) override;

protected:
    // Builds the window and its controls from the template and runs the
    // dialog's initialisation; FALSE (nothing left) on failure.
    BOOL CreateFromTemplate(const SDialogTemplate* pTemplate, CWnd* pParentWnd, UINT nID);
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    BOOL HandleInitDialog(WPARAM wParam);
    bool AutoCentred(const SDialogTemplate& t, const CRect& before) const;
    CWnd* FirstTabStop() const;
    void ClickDefault();

    const SDialogTemplate* m_pTemplate = nullptr;
    CFont m_font;
    UINT m_defId = 0;
    BOOL m_bModal = FALSE;
    BOOL m_bEndedEarly = FALSE;  // EndDialog before the modal loop started
    int m_nEarlyResult = -1;
    HWND m_hFocusSaved = nullptr;
};

// The template's font: its face and size, else the system font.
void AfxCreateTemplateFont(const SDialogTemplate& t, CFont& font);
// The template's controls as children of pParent, each with pFont (may be
// null); FALSE when one could not be made (those made stay).
BOOL AfxCreateTemplateControls(CWnd* pParent, const SDialogTemplate& t, CFont* pFont);

// The window that owns a modal window started from pParent: pParent's
// top-level window, else the main window's last active popup.
CWnd* AfxGetSafeOwner(CWnd* pParent);
