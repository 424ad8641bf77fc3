#pragma once
// Two small questions asked before channels are linked, so that the linked
// channels start from the same settings. Each is run modally by its caller,
// which reads the answer after OK and nothing after Cancel.
#include "controls/ButtonRadio.h"
#include "controls/TransparentStatic.h"
#include "platform/ui/Dialog.h"

// Which side of a speaker pair (front, rear or sub) is the reference the
// other side takes over.
class CCH_Link_Dlg : public CDialog {
public:
    enum { IDD = 370 };
    static constexpr UINT kPrompt = 2859;
    static constexpr UINT kFirstChoice = 2259;
    static constexpr UINT kSecondChoice = 2258;

    explicit CCH_Link_Dlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    // 0 the pair's first (left) output, 1 its second (right) one.
    int m_nChoice = 0;
    // Set by the caller before running: 0 front, 1 rear, 2 sub.
    int m_nPairKind = 0;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

protected:
    void OnChoice();
    DECLARE_MESSAGE_MAP()
};

// Which way the data of the left/right output pairs is copied before they
// are linked.
class CAll_Link_Dlg : public CDialog {
public:
    enum { IDD = 369 };
    static constexpr UINT kPrompt = 2754;
    static constexpr UINT kLeftToRight = 2251;
    static constexpr UINT kRightToLeft = 2252;

    explicit CAll_Link_Dlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    // 0 from left to right, 1 from right to left.
    int m_nDirection = 0;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    CTransparentStatic m_staticPrompt;
    CButtonRadio m_radioLeftToRight;
    CButtonRadio m_radioRightToLeft;

protected:
    void OnChoice();
    DECLARE_MESSAGE_MAP()
};
