/*
 * Supplies the per-editor values and image functions that channel objects work with.
 * GetChannelProfile gives the profile in force, and null members of a profile fall back to the
 * shared filter profile and connection flag each time they are asked for. The profile is held by
 * pointer and not copied, so the object given to SetChannelProfile must stay alive while it is in
 * force.
 */
#include "model/ChannelProfile.h"

#include "model/FrameBuilders.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"

namespace {

BYTE* LiveBlock(int type, int channel)
{
    // The preset is read on each call, so the same access table follows a change of
    // g_currentPreset.
    return GetImageBlock(g_currentPreset, type, channel);
}

CSendData* LiveBlockFrame(int preset, int type, int channel)
{
    return BuildBlockFrame(preset, type, channel, TRUE, TRUE);
}

// Rows of the role table: full range (and none), tweeter, midrange, woofer,
// midrange tweeter, midrange woofer, subwoofer.
constexpr SRoleCrossover kFullRange = {20, 0, 1, 20000, 0, 1, 12};
// Read as high-pass Hz, design and slope, the same three for the low-pass, then the drag rule: a
// tweeter runs from 2200 to 20000 Hz with drag rule 11.
constexpr SRoleCrossover kTweeter = {2200, 1, 1, 20000, 1, 1, 11};
constexpr SRoleCrossover kMidrange = {600, 1, 1, 1500, 1, 1, 12};
constexpr SRoleCrossover kWoofer = {20, 1, 1, 500, 1, 1, 12};
constexpr SRoleCrossover kMidTweeter = {600, 1, 1, 20000, 1, 1, 12};
constexpr SRoleCrossover kMidWoofer = {20, 1, 1, 1600, 1, 1, 12};
constexpr SRoleCrossover kSubwoofer = {20, 0, 1, 150, 0, 1, 12};

const SChannelProfile* g_pChannelProfile = nullptr;

} // namespace

const SChannelImageAccess& DefaultChannelImageAccess()
{
    // Built on first use, so it is ready even for a profile constructed during static
    // initialisation.
    static const SChannelImageAccess access = {&LiveBlock, &GetImageBlockSize, &BuildGroupFrame, &LiveBlockFrame};
    return access;
}

// The position in the list is the role code, so the order must not change: code 8 takes kMidrange,
// 600 to 1500 Hz.
SOutputProfile::SOutputProfile()
    : roleCrossover{
          kFullRange,  // 0 none
          kTweeter,    // 1..6 front left
          kMidrange, kWoofer, kMidTweeter, kMidWoofer, kFullRange,
          kTweeter,    // 7..12 front right
          kMidrange, kWoofer, kMidTweeter, kMidWoofer, kFullRange,
          kTweeter,    // 13..15 rear left
          kWoofer, kFullRange,
          kTweeter,    // 16..18 rear right
          kWoofer, kFullRange,
          kTweeter,    // 19..21 centre
          kWoofer, kFullRange,
          kSubwoofer,  // 22..24 subwoofers
          kSubwoofer, kSubwoofer,
      }
{
}

const SFilterProfile& ChannelFilterProfile(const SChannelProfile& profile)
{
    return profile.filter ? *profile.filter : GetFilterProfile();
}

int ChannelDeviceConnected(const SChannelProfile& profile)
{
    return profile.deviceConnected ? profile.deviceConnected->load() : g_deviceConnected.load();
}


const SChannelProfile& GetChannelProfile()
{
    static const SChannelProfile lineDefault;
    // Setting a null profile brings the defaults back.
    return g_pChannelProfile ? *g_pChannelProfile : lineDefault;
}

void SetChannelProfile(const SChannelProfile* profile)
{
    g_pChannelProfile = profile;
}
