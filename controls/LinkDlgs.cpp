/*
 * Fills two modal questions from a profile of texts and keeps the index of the marked radio in a
 * member. Each dialog holds a reference to its profile, which must therefore outlive it. The
 * exchange marks the radio first, then OnInitDialog writes the profile's texts over the
 * template's, in the interface language of that moment. From then on a click on a radio reads the
 * group back into the member, where the caller finds the answer.
 */
#include "controls/LinkDlgs.h"

#include <algorithm>

#include "model/SharedTexts.h"
#include "model/UiLanguage.h"
#include "platform/ui/DataExchange.h"

namespace {

// Rows are indexed by pair kind, so kind 1 gives the rear texts; both language tables need a row
// for each of the profile's 3 kinds.
constexpr SPairLinkTexts kLinkDlgPairEn[3] = {
    {"Front Left be applied?", "Front Right be applied? ", "Grouping of Front channel"},
    {"Rear Left be applied? ", "Rear Right be applied? ", "Grouping of Rear channel"},
    {"Left Sub be applied? ", "Right Sub be applied? ", "Grouping of Sub channel"},
};

constexpr SPairLinkTexts kLinkDlgPairCn[3] = {
    {"以 前左 为基准?", "以 前右 为基准? ", "前声场联调"},
    {"以 后左 为基准? ", "以 后右 为基准? ", "后声场联调"},
    {"以 左超低 为基准? ", "以 右超低 为基准? ", "低音联调"},
};

constexpr const char* kLinkDlgDirectionsEn[2] = {"Copy from left to right", "Copy from right to left "};
constexpr const char* kLinkDlgDirectionsCn[2] = {"从左复制到右", "从右复制到左"};

void SetLinkDlgItemText(CDialog* dlg, UINT id, const char* text)
{
    if (CWnd* w = dlg->GetDlgItem(static_cast<int>(id)))
        w->SetWindowText(text);
}

}  // namespace

const SPairLinkProfile& LineAPairLinkProfile()
{
    static const SPairLinkProfile profile{CCH_Link_Dlg::kPrompt, 3, kLinkDlgPairEn, kLinkDlgPairCn};
    return profile;
}

const SAllLinkProfile& LineAAllLinkProfile()
{
    // Built once, at the first call: the two captions are pointers into the shared title strings,
    // so those must be filled by then and keep their buffers afterwards.
    static const SAllLinkProfile profile{CAll_Link_Dlg::kPrompt,
                                         2,
                                         kLinkDlgDirectionsEn,
                                         kLinkDlgDirectionsCn,
                                         nullptr,
                                         "联调前需要同步左右通道的数据,\n请选择同步方式",
                                         g_titlePromptEn.GetString(),
                                         g_titlePromptCn.GetString()};
    return profile;
}

// ------------------------------------------------------------ pair question

BEGIN_MESSAGE_MAP(CCH_Link_Dlg, CDialog)
    ON_BN_CLICKED(CCH_Link_Dlg::kFirstChoice, &CCH_Link_Dlg::OnChoice)
    ON_BN_CLICKED(CCH_Link_Dlg::kSecondChoice, &CCH_Link_Dlg::OnChoice)
END_MESSAGE_MAP()

CCH_Link_Dlg::CCH_Link_Dlg(const SPairLinkProfile& profile, CWnd* pParent)
    : CDialog(IDD, pParent), m_profile(profile)
{
}

void CCH_Link_Dlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, kFirstChoice, m_nChoice);
}

BOOL CCH_Link_Dlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const BOOL cn = IsChineseUi();
    // A kind outside 0..kinds-1 keeps the template's choices and caption instead of reading past
    // the tables.
    if (m_nPairKind >= 0 && m_nPairKind < m_profile.kinds) {
        const SPairLinkTexts& t = (cn ? m_profile.chinese : m_profile.english)[m_nPairKind];
        SetLinkDlgItemText(this, kFirstChoice, t.first);
        SetLinkDlgItemText(this, kSecondChoice, t.second);
        SetWindowText(t.caption);
    }
    if (cn) {
        SetLinkDlgItemText(this, m_profile.prompt, "选择哪个通道为基准?");
        SetLinkDlgItemText(this, IDOK, "确定");
        SetLinkDlgItemText(this, IDCANCEL, "取消");
    }
    return TRUE;
}

// The member follows each click at once.
void CCH_Link_Dlg::OnChoice()
{
    // The member keeps the new value even when the dialog is then cancelled, so the caller has to
    // check the result before reading it.
    UpdateData(TRUE);
}

// ------------------------------------------------------------ reference question

BEGIN_MESSAGE_MAP(CAll_Link_Dlg, CDialog)
    ON_CONTROL_RANGE(BN_CLICKED, CAll_Link_Dlg::kLeftToRight,
                     CAll_Link_Dlg::kLeftToRight + CAll_Link_Dlg::kMaxChoices - 1, &CAll_Link_Dlg::OnChoice)
END_MESSAGE_MAP()

CAll_Link_Dlg::CAll_Link_Dlg(const SAllLinkProfile& profile, CWnd* pParent)
    : CDialog(IDD, pParent), m_profile(profile)
{
}

void CAll_Link_Dlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, static_cast<int>(m_profile.prompt), m_staticPrompt);
    // Keeps the index inside m_radios: a profile asking for 9 gets 6, one asking for 0 gets 1.
    // OnInitDialog clamps the same way, so it writes only to radios attached here.
    const int choices = std::clamp(m_profile.choices, 1, kMaxChoices);
    for (int i = 0; i < choices; ++i)
        DDX_Control(pDX, static_cast<int>(kLeftToRight) + i, m_radios[i]);
    DDX_Radio(pDX, kLeftToRight, m_nDirection);
}

BOOL CAll_Link_Dlg::OnInitDialog()
{
    // The base call runs the exchange, which attaches m_staticPrompt and m_radios; their texts can
    // be set only after it.
    CDialog::OnInitDialog();
    const BOOL cn = IsChineseUi();
    if (const char* caption = cn ? m_profile.captionCn : m_profile.captionEn)
        SetWindowText(caption);
    if (const char* prompt = cn ? m_profile.promptCn : m_profile.promptEn)
        m_staticPrompt.SetText(prompt);
    if (const char* const* texts = cn ? m_profile.choicesCn : m_profile.choicesEn) {
        const int choices = std::clamp(m_profile.choices, 1, kMaxChoices);
        for (int i = 0; i < choices; ++i)
            m_radios[i].SetWindowText(texts[i]);
    }
    if (cn) {
        SetLinkDlgItemText(this, IDOK, "确定");
        SetLinkDlgItemText(this, IDCANCEL, "取消");
    }
    return TRUE;
}

// The id is not needed: the exchange finds the marked radio itself, whichever of 2251..2256 was
// clicked.
void CAll_Link_Dlg::OnChoice(UINT)
{
    UpdateData(TRUE);
}
