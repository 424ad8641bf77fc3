/*
 * Asks the user which side of a channel pair to start from when channels are linked. One dialog
 * offers the two sides of a front, rear or sub pair, the other the direction of a left and right
 * copy. In both, DDX_Radio ties the radio buttons to an index, 0 for the first and 1 for the
 * second, and every click updates it at once. No channel data is copied here; the answer stays in
 * the member.
 */
#include "pages/LinkDlgs.h"

#include "model/SharedTexts.h"
#include "model/ViewState.h"
#include "platform/ui/DataExchange.h"

namespace {

// The texts of the pair question by pair kind: the two choices and the
// caption, English then Chinese.
struct SPairTexts {
    const char* first;
    const char* second;
    const char* caption;
};

// The row is the pair kind: 0 front, 1 rear, 2 sub. The Chinese table must keep the same order, as
// one index serves both.
constexpr SPairTexts kPairEn[3] = {
    {"Front Left be applied?", "Front Right be applied? ", "Grouping of Front channel"},
    {"Rear Left be applied? ", "Rear Right be applied? ", "Grouping of Rear channel"},
    {"Left Sub be applied? ", "Right Sub be applied? ", "Grouping of Sub channel"},
};

constexpr SPairTexts kPairCn[3] = {
    {"以 前左 为基准?", "以 前右 为基准? ", "前声场联调"},
    {"以 后左 为基准? ", "以 后右 为基准? ", "后声场联调"},
    {"以 左超低 为基准? ", "以 右超低 为基准? ", "低音联调"},
};

// A control missing from the template is passed over silently.
void SetItemText(CDialog* dlg, UINT id, const char* text)
{
    if (CWnd* w = dlg->GetDlgItem(static_cast<int>(id)))
        w->SetWindowText(text);
}

}  // namespace

// ------------------------------------------------------------ pair question

BEGIN_MESSAGE_MAP(CCH_Link_Dlg, CDialog)
    ON_BN_CLICKED(CCH_Link_Dlg::kFirstChoice, &CCH_Link_Dlg::OnChoice)
    ON_BN_CLICKED(CCH_Link_Dlg::kSecondChoice, &CCH_Link_Dlg::OnChoice)
END_MESSAGE_MAP()

void CCH_Link_Dlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, kFirstChoice, m_nChoice);
}

BOOL CCH_Link_Dlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const BOOL cn = IsChineseUi();
    // In English the prompt and the two buttons keep the template's texts.
    if (cn) {
        SetItemText(this, kPrompt, "选择哪个通道为基准?");
        SetItemText(this, IDOK, "确定");
        SetItemText(this, IDCANCEL, "取消");
    }
    // Any other pair kind leaves the template's choices and caption in place.
    if (m_nPairKind >= 0 && m_nPairKind < 3) {
        const SPairTexts& t = (cn ? kPairCn : kPairEn)[m_nPairKind];
        SetItemText(this, kFirstChoice, t.first);
        SetItemText(this, kSecondChoice, t.second);
        SetWindowText(t.caption);
    }
    return TRUE;
}

// The member follows each click at once.
void CCH_Link_Dlg::OnChoice()
{
    // A choice clicked before Cancel also stays in the member, so only the dialog's result tells
    // whether it was confirmed.
    UpdateData(TRUE);
}

// ------------------------------------------------------------ direction question

BEGIN_MESSAGE_MAP(CAll_Link_Dlg, CDialog)
    ON_BN_CLICKED(CAll_Link_Dlg::kLeftToRight, &CAll_Link_Dlg::OnChoice)
    ON_BN_CLICKED(CAll_Link_Dlg::kRightToLeft, &CAll_Link_Dlg::OnChoice)
END_MESSAGE_MAP()

void CAll_Link_Dlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kPrompt, m_staticPrompt);
    DDX_Control(pDX, kLeftToRight, m_radioLeftToRight);
    DDX_Control(pDX, kRightToLeft, m_radioRightToLeft);
    DDX_Radio(pDX, kLeftToRight, m_nDirection);
}

BOOL CAll_Link_Dlg::OnInitDialog()
{
    // The base call runs the data exchange that attaches the prompt and radio controls, so it must
    // precede their use below.
    CDialog::OnInitDialog();
    const BOOL cn = IsChineseUi();
    SetWindowText(cn ? g_titlePromptCn : g_titlePromptEn);
    if (cn) {
        m_staticPrompt.SetText("联调前需要同步左右通道的数据,\n请选择同步方式");
        m_radioLeftToRight.SetWindowText("从左复制到右");
        m_radioRightToLeft.SetWindowText("从右复制到左");
        SetItemText(this, IDOK, "确定");
        SetItemText(this, IDCANCEL, "取消");
    } else {
        m_radioLeftToRight.SetWindowText("Copy from left to right");
        m_radioRightToLeft.SetWindowText("Copy from right to left ");
    }
    return TRUE;
}

void CAll_Link_Dlg::OnChoice()
{
    UpdateData(TRUE);
}
