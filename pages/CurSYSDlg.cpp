#include "pages/CurSYSDlg.h"

#include "controls/RefreshScope.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/Music_InData.h"
#include "model/OutputLinks.h"
#include "model/SharedTexts.h"
#include "model/ViewState.h"
#include "platform/base/Trace.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiApi.h"

namespace {

// How one parameter's field shows its value and what range its spin keeps.
struct SParamLook {
    int kind;
    const char* unit;
    bool threshold;  // step 0.1, offset 30: tenths of a dB above -30 dBu
    int minimum, maximum;
    bool redrawsCurve;
};
constexpr SParamLook kLooks[CCurSYSDlg::kParams] = {
    {24, "", true, 0, 420, true},     // limiter threshold
    {5, "", false, 0, 206, false},    // limiter attack
    {6, "ms", false, 50, 5000, false},  // limiter release
    {24, "", true, 0, 360, true},     // compressor threshold
    {5, "", false, 0, 206, false},    // compressor attack
    {6, "ms", false, 50, 5000, false},  // compressor release
    {40, "", false, 1, 191, true},    // compressor ratio
};

constexpr UINT kRowCaptionIds[8] = {5600, 5601, 5602, 5603, 5604, 5605, 9136, 9137};
constexpr int kCaptionFontHeight = 15;
constexpr int kGateMaximum = 100;
constexpr int kGateTextLimit = 8;

}  // namespace

BEGIN_MESSAGE_MAP(CCurSYSDlg, CStayOpenDialog)
    // A field's commit and its spin's step arrive alike.
    ON_COMMAND_RANGE(5620, 5637, &CCurSYSDlg::OnParamCommand)
    ON_COMMAND_RANGE(5650, 5667, &CCurSYSDlg::OnParamCommand)
    ON_COMMAND_RANGE(5700, 5717, &CCurSYSDlg::OnParamCommand)
    ON_COMMAND_RANGE(9500, 9577, &CCurSYSDlg::OnParamCommand)
    ON_COMMAND(CCurSYSDlg::kGateFieldId, &CCurSYSDlg::OnGateCommand)
    ON_COMMAND(CCurSYSDlg::kGateSpinId, &CCurSYSDlg::OnGateCommand)
    ON_CBN_SELCHANGE(CCurSYSDlg::kSourceListId, &CCurSYSDlg::OnSourceChanged)
END_MESSAGE_MAP()

CCurSYSDlg::CCurSYSDlg(CWnd* pParent) : CStayOpenDialog(IDD, pParent) {}

INT_PTR CCurSYSDlg::DoModal()
{
    // Every field reads and writes the model: without one there is nothing
    // to show.
    if (!m_pData) {
        TRACE("system dialog: no preset model given, not shown\n");
        return IDCANCEL;
    }
    return CStayOpenDialog::DoModal();
}

void CCurSYSDlg::DoDataExchange(CDataExchange* pDX)
{
    CStayOpenDialog::DoDataExchange(pDX);
    for (int p = 0; p < kParams; ++p)
        for (int i = 0; i < kOutputs; ++i) {
            DDX_Control(pDX, static_cast<int>(kFieldIds[p]) + i, m_fields[p][i]);
            DDX_Control(pDX, static_cast<int>(kSpinIds[p]) + i, m_spins[p][i]);
        }
    for (int i = 0; i < kOutputs; ++i)
        DDX_Control(pDX, static_cast<int>(kCurveFirstId) + i, m_curves[i]);
    DDX_Control(pDX, kGateFieldId, m_gateField);
    DDX_Control(pDX, kGateSpinId, m_gateSpin);
    for (int k = 0; k < 8; ++k)
        DDX_Control(pDX, static_cast<int>(kRowCaptionIds[k]), m_rowCaptions[k]);
    DDX_Control(pDX, 2061, m_sourceCaption);
    DDX_Control(pDX, 2062, m_gateCaption);
    DDX_Control(pDX, kSourceListId, m_sourceList);
}

BOOL CCurSYSDlg::OnInitDialog()
{
    CStayOpenDialog::OnInitDialog();
    for (CFontStatic& caption : m_rowCaptions) {
        caption.SetFontSize(kCaptionFontHeight);
        caption.SetAlignLeft(1);
    }
    m_sourceCaption.SetFontSize(kCaptionFontHeight);
    m_gateCaption.SetFontSize(kCaptionFontHeight);
    SetWindowText(IsChineseUi() ? "系统" : "System");

    // The range before the kind: the gate's spin steps plainly.
    m_gateSpin.SetBuddy(&m_gateField);
    m_gateSpin.SetRange32(0, kGateMaximum);
    m_gateField.SetStep(1.0);
    m_gateField.SetOffset(120.0);
    m_gateField.SetKind(23, "");
    m_gateField.LimitText(kGateTextLimit);

    InitControls();
    LoadFromModel();
    return TRUE;
}

void CCurSYSDlg::InitControls()
{
    for (int i = 0; i < kOutputs; ++i) {
        for (int p = 0; p < kParams; ++p) {
            const SParamLook& look = kLooks[p];
            m_spins[p][i].SetBuddy(&m_fields[p][i]);
            m_fields[p][i].SetKind(look.kind, look.unit);
            if (look.threshold) {
                m_fields[p][i].SetStep(0.1);
                m_fields[p][i].SetOffset(30.0);
            }
            // After the kind: the spin takes it as its step mode (the ratio
            // steps by 1 up to 10 and by 5 above).
            m_spins[p][i].SetRange32(look.minimum, look.maximum);
        }
        m_curves[i].CalcLayout();
        m_curves[i].SetMode(CCOM_EXT_LIMStatic::kModeShown);
    }
}

CKTV_OutData* CCurSYSDlg::Output(int i) const
{
    return m_pData ? m_pData->GetOutputChannel(i) : nullptr;
}

int CCurSYSDlg::ModelValue(int param, int i) const
{
    const CKTV_OutData* out = Output(i);
    if (!out)
        return 0;
    CModelLock lock;
    switch (param) {
    case kLimiterThreshold: return out->GetLimiterThreshold();
    case kLimiterAttack: return out->GetLimiterAttack();
    case kLimiterRelease: return out->GetLimiterRelease() + kReleaseOffsetMs;
    case kCompressorThreshold: return out->GetCompressorThreshold();
    case kCompressorAttack: return out->GetCompressorAttack();
    case kCompressorRelease: return out->GetCompressorRelease() + kReleaseOffsetMs;
    case kCompressorRatio: return out->GetCompressorRatio() & 0xFF;
    default: return 0;
    }
}

void CCurSYSDlg::LoadFromModel()
{
    if (!m_pData)
        return;
    // Words outside a field's range are held to it quietly; nothing is
    // written back.
    CRefreshScope scope;
    const CMusic_InData* gate = m_pData->GetMusicChannel(0);
    int gateValue = 0;
    if (gate) {
        CModelLock lock;
        gateValue = gate->GetNoiseGate();
    }
    m_gateSpin.SetPos(gateValue);
    m_curves[0].SetChannelArray(m_pData);
    for (int i = 0; i < kOutputs; ++i) {
        for (int p : {kLimiterThreshold, kLimiterAttack, kLimiterRelease, kCompressorThreshold, kCompressorAttack,
                      kCompressorRelease, kCompressorRatio})
            m_spins[p][i].SetPos(ModelValue(p, i));
        m_curves[i].SetChannelArray(m_pData);
        m_curves[i].SelectChannel(i);
    }
}

void CCurSYSDlg::Store(int param, int i, int value)
{
    CKTV_OutData* out = Output(i);
    switch (param) {
    case kLimiterThreshold: out->SetLimiterThreshold(value); break;
    case kLimiterAttack: out->SetLimiterAttack(value); break;
    case kLimiterRelease: out->SetLimiterRelease(value - kReleaseOffsetMs); break;
    case kCompressorThreshold: out->SetCompressorThreshold(value); break;
    case kCompressorAttack: out->SetCompressorAttack(value); break;
    case kCompressorRelease: out->SetCompressorRelease(value - kReleaseOffsetMs); break;
    case kCompressorRatio: out->SetCompressorRatio(value); break;
    default: break;
    }
}

void CCurSYSDlg::OnParamCommand(UINT nID)
{
    int param = -1, i = -1;
    for (int p = 0; p < kParams && param < 0; ++p)
        for (UINT base : {kFieldIds[p], kSpinIds[p]})
            if (nID >= base && nID < base + kOutputs) {
                param = p;
                i = static_cast<int>(nID - base);
                break;
            }
    if (param < 0 || !Output(i))
        return;
    ++m_changesHandled[i];
    CNumSpin& spin = m_spins[param][i];
    int value = spin.GetPos();
    // The compressor never stands above the limiter: each threshold stops
    // at the other.
    if (param == kLimiterThreshold) {
        const int compressor = ModelValue(kCompressorThreshold, i);
        if (value < compressor) {
            value = compressor;
            spin.SetPos(value);
        }
    } else if (param == kCompressorThreshold) {
        const int limiter = ModelValue(kLimiterThreshold, i);
        if (value > limiter) {
            value = limiter;
            spin.SetPos(value);
        }
    }
    Store(param, i, value);
    if (kLooks[param].redrawsCurve)
        m_curves[i].Refresh();
    FollowPartners(param, i);
}

void CCurSYSDlg::FollowPartners(int param, int i)
{
    // The setter has copied the value to the outputs of i's link group
    // (whether or not links are switched on); their fields and curves show
    // it, read back from the model.
    CRefreshScope scope;
    const int group = g_outputLinkGroup[i].load();
    for (int j = 0; j < kOutputs; ++j) {
        if (j == i || g_outputLinkGroup[j].load() != group)
            continue;
        m_spins[param][j].SetPos(ModelValue(param, j));
        if (kLooks[param].redrawsCurve)
            m_curves[j].Refresh();
    }
}

void CCurSYSDlg::OnGateCommand()
{
    CMusic_InData* gate = m_pData ? m_pData->GetMusicChannel(0) : nullptr;
    if (gate)
        gate->SetNoiseGate(m_gateSpin.GetPos());
}

void CCurSYSDlg::OnSourceChanged()
{
    // The list has no entries: a choice means nothing.
}
