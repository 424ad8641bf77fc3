#include "lineb/KTV_Data.h"

#include "lineb/ChannelProfile.h"
#include "lineb/FrameBuilders.h"
#include "lineb/ImageDefaults.h"
#include "lineb/ProgramImage.h"
#include "model/ChangeScan.h"
#include "model/ModelLock.h"
#include "model/ModelNotices.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"

namespace lineb {

std::atomic<int> g_positionPending{0};

namespace {

// Line B's scan: the outputs' source-mix group after the crossover; no
// compressor, no music bands (whole-block writes carry those), no name
// check.
SScanSteps LineBSteps()
{
    SScanSteps steps;
    steps.musicBands = FALSE;
    steps.outputCompressor = FALSE;
    steps.outputMix = TRUE;
    return steps;
}

// The effect area is loaded with the live program and with program 10.
bool LoadsEffectArea(int program)
{
    return program == 0 || program == 10;
}

// Crossover words out of range as signed 16-bit values are brought in.
void ClampCrossoverWords(BYTE* block)
{
    BYTE* hp = block + kOutputCrossoverGroup * kGroupSize + kXoverHpFreq;
    BYTE* lp = block + kOutputCrossoverGroup * kGroupSize + kXoverLpFreq;
    if (static_cast<SHORT>(MAKEWORD(hp[0], hp[1])) > 20000)
        WriteImageWord(hp, 20000);
    if (static_cast<SHORT>(MAKEWORD(lp[0], lp[1])) < 20)
        WriteImageWord(lp, 20);
}

}  // namespace

CKTV_Data::CKTV_Data()
    : m_effect(LineBBuildChannelProfile()), m_micRoute(LineBBuildChannelProfile())
{
    InitOutputLinks();
}

CKTV_Data::~CKTV_Data()
{
    CModelLock lock;
    UnregisterOutputs(m_outRoute, g_outputChannels, kOutputCount);
}

void CKTV_Data::InitOutputLinks()
{
    CModelLock lock;
    RegisterOutputs(m_outRoute, g_outputLinkGroup, g_outputChannels, kOutputCount);
}

void CKTV_Data::ClearDirtyFlags(int /*ignored*/)
{
    CModelLock lock;
    m_effect.SetDirty(0);
    m_micRoute.SetAllDirty(0);
    m_musicRoute.SetAllDirty(0);
    m_outRoute.SetAllDirty(0);
    // The outputs' own dirty setter leaves the name word; nothing may stay.
    for (int i = 0; i < m_outRoute.GetSize(); ++i)
        GetOutputChannel(i)->SetNameDirty(0);
}

void CKTV_Data::SetGraphRect(int left, int top, int right, int bottom)
{
    CModelLock lock;
    const CRect rect(left, top, right, bottom);
    m_effect.SetGraphRect(rect);
    GetMicChannel(0)->SetGraphRect(rect);
    GetMusicChannel(0)->SetGraphRect(rect);
    for (int i = 0; i < m_outRoute.GetSize(); ++i)
        GetOutputChannel(i)->SetGraphRect(rect);
}

BOOL CKTV_Data::LoadFromImage(BYTE* image, int program)
{
    CModelLock lock;
    if (!image)
        return FALSE;
    auto* p = reinterpret_cast<SProgramImage*>(image);
    if (p == &g_liveProgram)
        ClampLevelsToLimits();
    if (LoadsEffectArea(program))
        m_effect.LoadFromImage(p->effect);
    m_micRoute.LoadChannelFromImage(p->mic, 0);
    m_musicRoute.LoadChannelFromImage(p->music, 0);
    for (int i = 0; i < m_outRoute.GetSize() && i < kOutputCount; ++i) {
        ClampCrossoverWords(p->output[i]);
        m_outRoute.LoadChannelFromImage(p->output[i], i);
    }
    return TRUE;
}

BOOL CKTV_Data::StoreToImage()
{
    CModelLock lock;
    BOOL namesFit = m_effect.StoreToImage();
    namesFit &= GetMicChannel(0)->PackAllToImage();
    namesFit &= GetMusicChannel(0)->PackAllToImage();
    for (int i = 0; i < m_outRoute.GetSize(); ++i)
        namesFit &= GetOutputChannel(i)->PackAllToImage();
    // One notice however many names were refused.
    if (!namesFit)
        PostModelNotice(WM_NAME_TOO_LONG);
    return namesFit;
}

// The first test that holds decides. The microphone, the effect block and
// the music crossover, dynamics, name and bands are not scanned:
// whole-block writes carry them.
CSendData* CKTV_Data::BuildNextDirtyFrame()
{
    CModelLock lock;
    if (g_positionPending.exchange(0))
        return BuildSystemFrame(kItemPositions, 0);
    const SScanSteps steps = LineBSteps();
    if (CSendData* frame = ScanMusic(*GetMusicChannel(0), steps))
        return frame;
    for (int i = 0; i < m_outRoute.GetSize(); ++i) {
        if (CSendData* frame = ScanOutput(*GetOutputChannel(i), steps))
            return frame;
    }
    return BuildGroupFrame(kBlockStatusPoll, 0, 0);
}

}  // namespace lineb
