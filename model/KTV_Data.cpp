#include "model/KTV_Data.h"

#include "model/ChangeScan.h"
#include "model/FrameBuilders.h"
#include "model/LinkState.h"
#include "model/ModelLock.h"
#include "model/ModelNotices.h"
#include "model/ModelProfile.h"
#include "model/OutputLinks.h"
#include "platform/base/Gbk.h"

namespace {

// The preset the effect area of an image is loaded for: the live preset,
// and stored preset 6, whose read-back ends a whole-device read.
bool LoadsEffectArea(int preset)
{
    return preset == 0 || preset == 6;
}

// Line A's scan: music bands and the compressor, no mix group; every change
// sent sets the preset-name check.
SScanSteps LineASteps()
{
    SScanSteps steps;
    steps.changeSent = &g_checkPresetName;
    return steps;
}

void WriteDefaultNameToLivePreset()
{
    StringToGbkField(g_defaultPresetName, g_currentPreset.name, kPresetNameSize);
}

} // namespace

CKTV_Data::CKTV_Data()
{
    InitOutputLinks();
}

CKTV_Data::~CKTV_Data()
{
    CModelLock lock;
    UnregisterOutputs(m_outRoute, g_outputChannels, kOutputChannelCount);
}

void CKTV_Data::InitOutputLinks()
{
    CModelLock lock;
    RegisterOutputs(m_outRoute, g_outputLinkGroup, g_outputChannels, kOutputChannelCount);
    g_outputLinkOn = 0;
}

CString CKTV_Data::GetPresetName() const
{
    CModelLock lock;
    return m_presetName;
}

void CKTV_Data::LoadFromImage(SPresetImage& image, int preset)
{
    CModelLock lock;
    if (LoadsEffectArea(preset))
        m_effect.LoadFromImage(image.effect);
    m_micRoute.LoadChannelFromImage(image.mic, 0);
    for (int i = 0; i < m_musicRoute.GetSize() && i < kMusicChannelCount; ++i)
        m_musicRoute.LoadChannelFromImage(image.music[i], i);
    for (int i = 0; i < m_outRoute.GetSize() && i < kOutputChannelCount; ++i)
        m_outRoute.LoadChannelFromImage(image.output[i], i);
}

BOOL CKTV_Data::StoreToImage()
{
    CModelLock lock;
    BOOL namesFit = m_effect.StoreToImage();
    if (CMIC_InData* mic = GetMicChannel(0))
        namesFit &= mic->PackAllToImage();
    for (int i = 0; i < m_musicRoute.GetSize(); ++i)
        namesFit &= GetMusicChannel(i)->PackAllToImage();
    for (int i = 0; i < m_outRoute.GetSize(); ++i)
        namesFit &= GetOutputChannel(i)->PackAllToImage();
    // One notice however many names were refused.
    if (!namesFit)
        PostModelNotice(WM_NAME_TOO_LONG);
    return namesFit;
}

void CKTV_Data::ClearDirtyFlags(int value)
{
    CModelLock lock;
    m_effect.SetDirty(0);
    m_micRoute.SetAllDirty(0);
    m_musicRoute.SetAllDirty(0);
    m_outRoute.SetAllDirty(0);
    // The outputs' own dirty setter leaves the name word alone.
    for (int i = 0; i < m_outRoute.GetSize(); ++i)
        GetOutputChannel(i)->SetNameDirty(0);
    g_systemItem5Pending = value;
    g_systemItem2Pending = 0;
}

SGraphSource CKTV_Data::GetGraphSource()
{
    SGraphSource source;
    source.effect = &m_effect;
    source.micRoute = &m_micRoute;
    source.musicRoute = &m_musicRoute;
    source.outRoute = &m_outRoute;
    source.outputCount = ModelProfile().outputCount;
    source.outputShownBands = &OutputShownBandCount;
    return source;
}

void CKTV_Data::SetOutputGraphRect(const CRect& rect)
{
    CModelLock lock;
    for (int i = 0; i < m_outRoute.GetSize(); ++i)
        GetOutputChannel(i)->SetGraphRect(rect);
}

void CKTV_Data::SetMusicGraphRect(const CRect& rect)
{
    CModelLock lock;
    for (int i = 0; i < m_musicRoute.GetSize(); ++i)
        GetMusicChannel(i)->SetGraphRect(rect);
}

void CKTV_Data::FillOutputMap()
{
    CModelLock lock;
    for (int i = 0; i < m_outRoute.GetSize() && i < kOutputChannelCount; ++i)
        GetOutputChannel(i)->GetCrossoverRecord(g_outputMap[i]);
}

void CKTV_Data::Serialize(CArchive& ar)
{
    CModelLock lock;
    m_effect.Serialize(ar);
    m_micRoute.Serialize(ar);
    m_musicRoute.Serialize(ar);
    m_outRoute.Serialize(ar);
}

// --- Change scan -------------------------------------------------------------

// The first test that holds decides. The microphone, the effect block, the
// music crossover, dynamics and name, and the output mix are not sent by
// the scan: whole-block transfers carry them.
CSendData* CKTV_Data::BuildNextDirtyFrame()
{
    CModelLock lock;
    if (CSendData* frame = ScanSystemItems())
        return frame;
    if (g_checkPresetName) {
        if (CSendData* frame = CheckPresetName())
            return frame;
    }
    for (int i = 0; i < m_musicRoute.GetSize(); ++i) {
        if (CSendData* frame = ScanMusic(*GetMusicChannel(i), LineASteps()))
            return frame;
    }
    for (int i = 0; i < m_outRoute.GetSize(); ++i) {
        if (CSendData* frame = ScanOutput(*GetOutputChannel(i), LineASteps()))
            return frame;
    }
    return BuildGroupFrame(kBlockStatusPoll, 0, 0);
}

CSendData* CKTV_Data::ScanSystemItems()
{
    if (g_systemItem5Pending.exchange(0))
        return BuildSystemFrame(kSysItemMasterBlock, 0);
    if (g_systemItem2Pending.exchange(0))
        return BuildSystemFrame(kSysItemInputBlock, 0);
    if (g_presetNamePending.exchange(0)) {
        g_systemSettings[kSysCurrentPreset] = 0;
        return BuildSystemFrame(kSysItemPresetName, 0);
    }
    return nullptr;
}

// Once a parameter of a recalled preset has gone out, the live preset is no
// longer that preset: it becomes the default preset, named "Custom", number
// 0. The flag stays set; the file and device loads clear it.
CSendData* CKTV_Data::CheckPresetName()
{
    m_presetName = GbkFieldToString(g_currentPreset.name, kPresetNameSize);
    m_presetName.Trim();
    if (!(m_presetName == g_defaultPresetName)) {
        WriteDefaultNameToLivePreset();
    } else if (g_systemSettings[kSysCurrentPreset] != 0) {
        // The name is already the default; only the number is wrong.
    } else if (!(g_presetName == g_defaultPresetName)) {
        g_presetName = g_defaultPresetName;
        WriteDefaultNameToLivePreset();
    } else {
        return nullptr;
    }
    PostModelNotice(WM_PRESET_NAME_RESET);
    return BuildSystemFrame(kSysItemPresetName, 0);
}
