/*
 * Lets the user choose the music source and set each output's limiter, working directly on the
 * device model. Run sets the model and queue pointers before the modal loop, and OnInitDialog then
 * binds the controls, fills texts and ranges, and loads the values last. A limiter command's id is
 * reduced to an output index, the control's value goes to that output's setter, and ForLinked
 * shows the linked outputs' values from the model again. A source choice goes into the shared
 * g_systemRecords under the model lock and is then queued.
 */
#include "lineb/ui/CurSYSDlg.h"

#include "controls/DialogBrush.h"
#include "controls/RefreshScope.h"
#include "lineb/KTV_Data.h"
#include "lineb/ui/LineBBuild.h"
#include "lineb/ui/SystemItemQueue.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/UiLanguage.h"
#include "platform/base/Trace.h"
#include "platform/ui/DataExchange.h"

namespace lineb {

namespace {

constexpr int kSysLabelFontHeight = 15;
// The strips' first three labels take the alignment flags.
constexpr int kSysAlignedLabels = 3;

// The first index is the language (0 English, 1 Chinese), the second the output number, so the
// names must follow the model's channel order.
constexpr const char* kSysOutputNames[2][kOutputCount] = {
    {"Front.Left", "Front.Right", "Rear.Left", "Rear.Right", "Center", "Sub"},
    {"前左", "前右", "后左", "后右", "中置", "超低"}};
// Sources 1, 2, 3 by entry; the third is listed only where the build has it.
constexpr const char* kSysSources[2][3] = {{"AUX", "Hi.Level", "Phone"}, {"AUX", "高电平", "蓝牙"}};
// Dealt out by label index modulo 3: labels 0 and 3 both read "限幅电平", labels 1 and 4 "响应时间".
constexpr const char* kSysStripLabelsCn[3] = {"限幅电平", "响应时间", "释放时间"};
// The release lists' entries: the release as a multiple of the attack.
constexpr const char* kSysReleaseEntries[CCurSYSDlg::kReleaseEntries] = {"Atk * 2", "Atk * 4",  "Atk * 6",
                                                                        "Atk * 8", "Atk * 16", "Atk * 32"};

}  // namespace

// The literal ranges repeat the header's first ids: 5620 to 5625 is kThresholdEditFirstId plus
// outputs 0 to 5. Ids, ranges and kOutputCount have to change together.
BEGIN_MESSAGE_MAP(CCurSYSDlg, CStayOpenDialog)
    // A field's commit and its spin's step arrive alike.
    ON_COMMAND_RANGE(5620, 5625, &CCurSYSDlg::OnThresholdCommand)
    ON_COMMAND_RANGE(5650, 5655, &CCurSYSDlg::OnThresholdCommand)
    ON_COMMAND_RANGE(5630, 5635, &CCurSYSDlg::OnAttackCommand)
    ON_COMMAND_RANGE(5660, 5665, &CCurSYSDlg::OnAttackCommand)
    ON_CONTROL_RANGE(CBN_SELCHANGE, 5640, 5645, &CCurSYSDlg::OnReleaseSelChange)
    ON_CBN_SELCHANGE(CCurSYSDlg::kSourceListId, &CCurSYSDlg::OnSourceChanged)
END_MESSAGE_MAP()

CCurSYSDlg::CCurSYSDlg(CWnd* pParent) : CStayOpenDialog(IDD, pParent) {}

INT_PTR CCurSYSDlg::Run(CWnd* pParent, CKTV_Data* model, ISystemItemQueue* items)
{
    CCurSYSDlg dlg(pParent);
    // Both pointers must be set before DoModal, because OnInitDialog already reads the model. The
    // dialog owns neither; without a model the strips are simply not filled.
    dlg.m_pDevice = model;
    dlg.m_pSystemItems = items;
    return dlg.DoModal();
}

void CCurSYSDlg::DoDataExchange(CDataExchange* pDX)
{
    CStayOpenDialog::DoDataExchange(pDX);
    // Each kind of control has consecutive ids, so the array index equals the output number
    // throughout the dialog.
    for (int n = 0; n < kOutputCount; ++n) {
        DDX_Control(pDX, static_cast<int>(kFrameFirstId) + n, m_frames[n]);
        DDX_Control(pDX, static_cast<int>(kStripLabelFirstId) + n, m_stripLabels[n]);
        DDX_Control(pDX, static_cast<int>(kThresholdSpinFirstId) + n, m_thresholdSpins[n]);
        DDX_Control(pDX, static_cast<int>(kAttackSpinFirstId) + n, m_attackSpins[n]);
        DDX_Control(pDX, static_cast<int>(kThresholdEditFirstId) + n, m_thresholdEdits[n]);
        DDX_Control(pDX, static_cast<int>(kAttackEditFirstId) + n, m_attackEdits[n]);
    }
    DDX_Control(pDX, kSourceLabelId, m_sourceLabel);
    DDX_Control(pDX, kSourceListId, m_sourceList);
}

BOOL CCurSYSDlg::OnInitDialog()
{
    // The base class runs the data exchange, which attaches the members; the calls below need
    // their windows.
    CStayOpenDialog::OnInitDialog();
    for (int k = 0; k < kSysAlignedLabels; ++k) {
        m_stripLabels[k].SetFontSize(kSysLabelFontHeight);
        m_stripLabels[k].SetAlignLeft(1);
    }
    m_sourceLabel.SetFontSize(kSysLabelFontHeight);
    // The order matters: RefreshFromModel selects an entry only if the list already holds it, and
    // positions are held to the spins' ranges. Texts, entries and ranges therefore come before the
    // values.
    SetTexts();
    InitLimiterControls();
    RefreshFromModel();
    return TRUE;
}

HBRUSH CCurSYSDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The base class goes first so that its settings for the child controls stay in force; only
    // the dialog's own background is replaced. The brush is shared by the program and must not be
    // deleted here.
    HBRUSH brush = CStayOpenDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (nCtlColor == CTLCOLOR_DLG)
        return static_cast<HBRUSH>(g_dialogBrush.GetSafeHandle());
    return brush;
}

void CCurSYSDlg::SetTexts()
{
    const int lang = IsChineseUi() ? 1 : 0;
    m_sourceLabel.SetWindowText(lang ? "音源" : "Source");
    // Without the phone's entry the third code shows no selection.
    m_sourceList.ResetContent();
    const int sources = LineBBuild().form.phoneSource ? 3 : 2;
    for (int i = 0; i < sources; ++i)
        m_sourceList.AddString(kSysSources[lang][i]);
    // In English the strip labels keep the template's texts.
    if (lang)
        for (int k = 0; k < kOutputCount; ++k)
            m_stripLabels[k].SetWindowText(kSysStripLabelsCn[k % 3]);
    for (int n = 0; n < kOutputCount; ++n)
        m_frames[n].SetWindowText(kSysOutputNames[lang][n]);
    SetWindowText(lang ? "设置" : "Limiter");
}

void CCurSYSDlg::InitLimiterControls()
{
    // Each spin gets its field and range before any position is set. A release list is filled only
    // while it is empty, so entries that are already there are not doubled.
    for (int n = 0; n < kOutputCount; ++n) {
        m_thresholdSpins[n].SetBuddy(&m_thresholdEdits[n]);
        m_thresholdSpins[n].SetRange32(0, kThresholdMax);
        m_thresholdEdits[n].SetKind(24, "");
        m_thresholdEdits[n].SetOffset(30.0);
        m_thresholdEdits[n].SetStep(0.1);
        m_thresholdEdits[n].EnableColors(FALSE);
        m_attackSpins[n].SetBuddy(&m_attackEdits[n]);
        m_attackSpins[n].SetRange32(0, kAttackMax);
        m_attackEdits[n].SetKind(5, "");
        m_attackEdits[n].EnableColors(FALSE);
        // The template's entries of each release list.
        if (CComboBox* list = ReleaseList(n); list && list->GetCount() == 0)
            for (const char* entry : kSysReleaseEntries)
                list->AddString(entry);
    }
    for (int k = 0; k < kSysAlignedLabels; ++k)
        m_stripLabels[k].SetAlignRight(TRUE);
}

CComboBox* CCurSYSDlg::ReleaseList(int n)
{
    // The release lists have no members of their own and are looked up at each call. The result is
    // null when the control is missing or of another class, so callers have to test it.
    return dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(kReleaseListFirstId) + n));
}

::CKTV_OutData* CCurSYSDlg::Output(int n) const
{
    return m_pDevice && n >= 0 && n < kOutputCount ? m_pDevice->GetOutputChannel(n) : nullptr;
}

void CCurSYSDlg::RefreshFromModel()
{
    // Codes the device reports outside a spin's range are held to it with
    // a trace line; a release or a source without an entry selects nothing.
    CRefreshScope scope;
    int source = 0;
    {
        CModelLock lock;
        source = g_systemRecords.inputSetup[0];
    }
    // Source codes count from 1 and entries from 0: code 2 selects entry 1, while 0 or 4 gives -1.
    const int entry = source >= 1 && source <= 3 ? source - 1 : -1;
    // With only two sources listed, code 3 becomes entry 2, which is not below the count of 2, so
    // nothing is selected.
    m_sourceList.SetCurSel(entry < m_sourceList.GetCount() ? entry : -1);
    for (int n = 0; n < kOutputCount; ++n) {
        const ::CKTV_OutData* out = Output(n);
        if (!out)
            continue;
        // The three values are taken under one lock so that they belong together, and shown after
        // it is released.
        int threshold = 0, attack = 0, release = 0;
        {
            CModelLock lock;
            threshold = out->GetLimiterThreshold();
            attack = out->GetLimiterAttack();
            release = out->GetLimiterRelease();
        }
        ShowThreshold(n, threshold);
        ShowAttack(n, attack);
        ShowRelease(n, release);
    }
}

void CCurSYSDlg::OnSourceChanged()
{
    m_pCurCombo = &m_sourceList;
    const int selected = m_sourceList.GetCurSel();
    if (selected < 0)
        return;
    const int source = selected + 1;
    {
        // Comparing and storing happen under the same lock. Choosing the source already in force
        // returns here, so nothing is queued.
        CModelLock lock;
        if (source == g_systemRecords.inputSetup[0])
            return;
        g_systemRecords.inputSetup[0] = static_cast<BYTE>(source);
    }
    // The call passes no source value, only which item to send, so the record must be stored
    // first. The lock is already released at this point.
    if (m_pSystemItems)
        m_pSystemItems->QueueSystemItem(kItemInputSetup, 0);
}

void CCurSYSDlg::OnThresholdCommand(UINT nID)
{
    // Field and spin of one output lead to the same index: 5623 and 5653 both give 3. The test
    // works because the spins' ids lie above the fields'.
    OnThresholdChanged(static_cast<int>(nID - (nID >= kThresholdSpinFirstId ? kThresholdSpinFirstId
                                                                            : kThresholdEditFirstId)));
}

void CCurSYSDlg::OnAttackCommand(UINT nID)
{
    // Split as for the threshold: 5632 and 5662 both give output 2.
    OnAttackChanged(static_cast<int>(nID - (nID >= kAttackSpinFirstId ? kAttackSpinFirstId : kAttackEditFirstId)));
}

void CCurSYSDlg::OnReleaseSelChange(UINT nID)
{
    OnReleaseChanged(static_cast<int>(nID - kReleaseListFirstId));
}

void CCurSYSDlg::OnThresholdChanged(int n)
{
    // Stores the output for the handler and tests it in one step; an index without an output
    // changes nothing.
    if (!(m_pCurOutput = Output(n)))
        return;
    m_pCurSpin = &m_thresholdSpins[n];
    // The value is read from the spin whichever of the two controls sent the command.
    m_threshold = m_pCurSpin->GetPos();
    m_pCurOutput->SetLimiterThreshold(m_threshold);
    // Must follow the setter, since the linked strips are filled from the model values it has just
    // copied.
    SyncLinkedThreshold(n);
}

void CCurSYSDlg::OnAttackChanged(int n)
{
    if (!(m_pCurOutput = Output(n)))
        return;
    m_pCurSpin = &m_attackSpins[n];
    m_attack = m_pCurSpin->GetPos();
    m_pCurOutput->SetLimiterAttack(m_attack);
    SyncLinkedAttack(n);
}

void CCurSYSDlg::OnReleaseChanged(int n)
{
    m_pCurCombo = ReleaseList(n);
    if (!(m_pCurOutput = Output(n)) || !m_pCurCombo)
        return;
    // The entry's position is the stored code, not the factor in its text: "Atk * 16" stores 4.
    // With nothing selected the index is negative and the model stays as it is.
    m_release = m_pCurCombo->GetCurSel();
    if (m_release < 0)
        return;
    m_pCurOutput->SetLimiterRelease(m_release);
    SyncLinkedRelease(n);
}

// The getter and the show method are passed in, so one loop serves threshold, attack and release.
// n is used as an index without a check and must be a valid output; the change handlers make sure
// of that through Output(n).
void CCurSYSDlg::ForLinked(int n, int (::CKTV_OutData::*get)() const, void (CCurSYSDlg::*show)(int i, int value))
{
    // The setter has already copied the value into the linked outputs;
    // only their controls are brought up to date here.
    CRefreshScope scope;
    const int group = g_outputLinkGroup[n].load();
    for (int i = 0; i < kOutputCount; ++i) {
        const ::CKTV_OutData* out = Output(i);
        if (i == n || !out || g_outputLinkGroup[i].load() != group)
            continue;
        int value = 0;
        {
            // Held only for the read, so the control is updated without the model lock.
            CModelLock lock;
            value = (out->*get)();
        }
        (this->*show)(i, value);
    }
}

void CCurSYSDlg::ShowThreshold(int n, int value)
{
    m_thresholdSpins[n].SetPos(value);
}

void CCurSYSDlg::ShowAttack(int n, int value)
{
    m_attackSpins[n].SetPos(value);
}

void CCurSYSDlg::ShowRelease(int n, int value)
{
    // With six entries, codes 0 to 5 are selected and 6 or -1 clears the selection. A missing list
    // is passed over.
    if (CComboBox* list = ReleaseList(n))
        list->SetCurSel(value >= 0 && value < list->GetCount() ? value : -1);
}

void CCurSYSDlg::SyncLinkedThreshold(int n)
{
    ForLinked(n, &::CKTV_OutData::GetLimiterThreshold, &CCurSYSDlg::ShowThreshold);
}

void CCurSYSDlg::SyncLinkedAttack(int n)
{
    ForLinked(n, &::CKTV_OutData::GetLimiterAttack, &CCurSYSDlg::ShowAttack);
}

void CCurSYSDlg::SyncLinkedRelease(int n)
{
    ForLinked(n, &::CKTV_OutData::GetLimiterRelease, &CCurSYSDlg::ShowRelease);
}

}  // namespace lineb
