/*
 * Supplies the settings and image access that line B's channels work with. LineBChannelProfile
 * holds the defaults and points at the image functions, the filter profile and the connection
 * flag; the builds copy it and change some fields. A build may register its own profile through
 * SetLineBBuildChannelProfile, and InstallLineBProfiles then hands the profile in force to the
 * shared model. Registration has to come before installation, because the choice is made at that
 * moment.
 */
#include "lineb/ChannelProfile.h"

#include "lineb/FilterProfile.h"
#include "lineb/FrameBuilders.h"
#include "lineb/ProgramImage.h"

namespace lineb {

namespace {

// Fixes the program argument at 0, so callers name just a block type and a channel.
BYTE* LiveBlock(int type, int channel)
{
    return GetProgramBlock(0, type, channel);
}

int BlockSize(int type)
{
    // In bytes: the block's group count times the fixed group size.
    return GetBlockGroupCount(type) * kGroupSize;
}

CSendData* LiveBlockFrame(int program, int type, int channel)
{
    return BuildBlockFrame(program, type, channel, TRUE, TRUE);
}

// Null means that no build has registered a profile, and LineBChannelProfile stands in.
const SChannelProfile* g_lineBBuildChannelProfile = nullptr;

}  // namespace

const SChannelImageAccess& LineBChannelImageAccess()
{
    // Filled by position, so the four functions must stay in this order.
    static const SChannelImageAccess access = {&LiveBlock, &BlockSize, &BuildGroupFrame, &LiveBlockFrame};
    return access;
}

const SChannelProfile& LineBChannelProfile()
{
    static const SChannelProfile profile = [] {
        SChannelProfile p;
        p.image = &LineBChannelImageAccess();
        p.filter = &LineBFilterProfile();
        // Holds the flag's address and not its value, so a later change of connection is seen
        // through the profile.
        p.deviceConnected = &g_deviceConnected;
        SOutputProfile& o = p.output;
        o.defaultOn = 0;
        o.defaultGain = 60;
        o.defaultDelay = 960;
        o.defaultGeqMode = 1;
        o.defaultLimiterThreshold = 300;
        o.defaultLimiterAttack = 106;
        o.defaultLimiterRelease = 5;
        o.defaultInputLeftLevel = 0;
        o.defaultInputRightLevel = 0;
        o.defaultMixLevel3 = 0;
        o.defaultMixLevel4 = 0;
        o.defaultMixLevel5 = 0;
        o.gainStepDb = 1.0;
        o.gainOffsetDb = -60.0;
        o.onTextCn = "开音";
        o.offTextCn = "静音";
        o.crossoverSlopeMax = -1;
        o.editedBandCount = kOutputBandGroups;
        // Level byte 7 travels in the role byte; line B has no roles.
        o.linkLevelCopiesPolarityAndRole = TRUE;
        o.linkMixLevels = FALSE;
        o.channelIndexOpensInput = FALSE;
        o.limiterCodesAsBytes = TRUE;
        o.mixGroupOnDevice = TRUE;
        o.hasCompressor = FALSE;
        o.copyFromTakesLinkedSet = TRUE;
        o.linkGroups = g_outputLinkGroup;
        o.outputChannels = g_outputChannels;
        o.outputCount = kOutputCount;
        p.mic.defaultGain = 40;
        p.music.defaultOn = 0;
        p.music.defaultGain = 60;
        p.music.levelGroup = kInputLevelGroup;
        p.music.crossoverGroup = kInputCrossoverGroup;
        p.music.gateGroup = kInputGateGroup;
        p.music.dynamicsGroup = kInputDynamicsGroup;
        p.music.nameGroup = kInputNameGroup;
        p.music.levelGroupCarriesGeqMode = FALSE;
        return p;
    }();
    return profile;
}

const SChannelProfile& LineBBuildChannelProfile()
{
    return g_lineBBuildChannelProfile ? *g_lineBBuildChannelProfile : LineBChannelProfile();
}

void SetLineBBuildChannelProfile(const SChannelProfile* profile)
{
    // Keeps the pointer without copying, so the profile must outlive its use; the builds pass
    // statics' addresses around for the same reason.
    g_lineBBuildChannelProfile = profile;
}

void InstallLineBProfiles()
{
    SetFilterProfile(&LineBFilterProfile());
    // The profile is resolved here, once. Registering another afterwards changes what
    // LineBBuildChannelProfile returns but not what was passed on here.
    SetChannelProfile(&LineBBuildChannelProfile());
}

}  // namespace lineb
