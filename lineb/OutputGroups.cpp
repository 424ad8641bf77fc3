/*
 * Keeps the link groups of the six outputs and copies or mutes settings across them. Two outputs
 * are linked when their entries in g_outputLinkGroup are equal. Joining and copying change the
 * model at once and can also give back frames, while muting works on a whole group and remembers
 * each output's switch for the unmute.
 */
#include "lineb/OutputGroups.h"

#include "lineb/FrameBuilders.h"
#include "lineb/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/OutputLinks.h"
#include "model/SendData.h"

namespace lineb {

// Null comes back both when an output is missing and when no frame was asked for; in the second
// case the copy has still been made.
CSendData* COutputGroups::CopySettings(CKTV_Data* model, int a, int b, BOOL withFrame)
{
    ::CKTV_OutData* from = model ? model->GetOutputChannel(a) : nullptr;
    ::CKTV_OutData* to = model ? model->GetOutputChannel(b) : nullptr;
    if (!from || !to)
        return nullptr;
    to->CopyFrom(*from);
    if (!withFrame)
        return nullptr;
    CModelLock lock;
    to->PackAllToImage();
    return BuildBlockFrame(0, kBlockOutput, b, TRUE, 1);
}

std::vector<SGroupCopy> COutputGroups::Join(CKTV_Data* model, int g, int n, BOOL withFrames)
{
    std::vector<SGroupCopy> copies;
    JoinLinkGroup(g, n, g_outputLinkGroup, kOutputCount, [&](int from, int to) {
        copies.push_back({from, to, CopySettings(model, from, to, withFrames)});
    });
    return copies;
}

void COutputGroups::JoinAll(int r)
{
    for (int i = 0; i < kOutputCount; ++i)
        g_outputLinkGroup[i] = r;
}

// The loop includes r itself, so the result also has an entry from r to r.
std::vector<SGroupCopy> COutputGroups::CopyToAll(CKTV_Data* model, int r, BOOL withFrames)
{
    std::vector<SGroupCopy> copies;
    for (int i = 0; i < kOutputCount; ++i)
        copies.push_back({r, i, CopySettings(model, r, i, withFrames)});
    return copies;
}

void COutputGroups::Separate(int n)
{
    if (n >= 0 && n < kOutputCount)
        g_outputLinkGroup[n] = n;
}

void COutputGroups::SeparateAll(CKTV_Data* model)
{
    if (model)
        model->InitOutputLinks();
    else
        for (int i = 0; i < kOutputCount; ++i)
            g_outputLinkGroup[i] = i;
}

std::vector<CSendData*> COutputGroups::Mute(CKTV_Data* model, int output, BOOL mute)
{
    std::vector<CSendData*> frames;
    if (!model || output < 0 || output >= kOutputCount)
        return frames;
    for (int i = 0; i < kOutputCount; ++i) {
        ::CKTV_OutData* out = model->GetOutputChannel(i);
        if (!out || g_outputLinkGroup[i] != g_outputLinkGroup[output])
            continue;
        CModelLock lock;
        if (mute) {
            // Only the first mute keeps the switch: with it at 1, a second mute finds 1 kept, not
            // the 0 just set, and unmuting restores 1.
            if (m_mutedOn[i] < 0)
                m_mutedOn[i] = out->IsChannelOn();
            out->SetChannelOn(0);
        } else if (m_mutedOn[i] >= 0) {
            out->SetChannelOn(m_mutedOn[i]);
            m_mutedOn[i] = -1;
        }
        // The frame packed below carries this change, so the change scan need not send it again.
        out->SetLevelDirty(0);
        frames.push_back(out->PackLevelGroup(1));
    }
    return frames;
}

void COutputGroups::KeepSwitch(CKTV_Data* model, int n)
{
    if (::CKTV_OutData* out = model && n >= 0 && n < kOutputCount ? model->GetOutputChannel(n) : nullptr)
        m_mutedOn[n] = out->IsChannelOn();
}

}  // namespace lineb
