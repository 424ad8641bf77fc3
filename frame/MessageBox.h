#pragma once
// The program's own message box: buttons in Chinese or English, the caption
// chosen by a numeric code, closing by itself after the code's time.
//
// Codes: 0 the caption passed in; 2000 / 2001 prompt / warning caption by
// language, closing after 2,000 / 2,001 ms; any other positive n the
// caption passed in, closing after n ms; -2 "提示", -3 "Prompting",
// -4 "警告", -5 "Warning". Every non-zero code starts timer 300 with the
// code taken as unsigned milliseconds, so a negative code (over 2^31 ms)
// never closes the box in practice.
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

class CMessageBox : public CDialog {
public:
    // Line A's template; each editor names its own in its profile.
    static constexpr UINT IDD = 116;
    static constexpr UINT_PTR kTimerClose = 300;

    // Text, type and code come later with Setup (empty, 0 and 0 until then).
    explicit CMessageBox(CWnd* pParent);
    CMessageBox(LPCTSTR pszText, UINT nType, LPCTSTR pszCaption, int nCode);
    ~CMessageBox() override;

    // The caption argument is not used: the caption is the model's name.
    void Setup(LPCTSTR pszText, UINT nType, LPCTSTR pszCaption, int nCode);

    // The boxes open now, innermost last.
    static int OpenCount();
    static CMessageBox* OpenBox(int index);

    CButton m_btnCancel;
    CButton m_btnOK;
    CStatic m_staticText;
    CString m_pszText;
    UINT m_nType = 0;
    int m_nCode = 0;
    CString m_pszCaption;
    int m_nResult = 0;
    CRect m_rcDialog;
    CRect m_rcButton;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;

private:
    bool HasIconBits() const { return (m_nType & 0xF0) != 0; }
    void SetButtonTexts();
    void LayOutButtons();
    void CentreButton(CButton& button);
    int CancelAnswer() const;
};
