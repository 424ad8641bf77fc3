#include "lineb/ChannelProfile.h"

#include "lineb/FilterProfile.h"
#include "lineb/FrameBuilders.h"
#include "lineb/ProgramImage.h"

namespace lineb {

namespace {

BYTE* LiveBlock(int type, int channel)
{
    return GetProgramBlock(0, type, channel);
}

int BlockSize(int type)
{
    return GetBlockGroupCount(type) * kGroupSize;
}

CSendData* LiveBlockFrame(int program, int type, int channel)
{
    return BuildBlockFrame(program, type, channel, TRUE, TRUE);
}

}  // namespace

const SChannelImageAccess& LineBChannelImageAccess()
{
    static const SChannelImageAccess access = {&LiveBlock, &BlockSize, &BuildGroupFrame, &LiveBlockFrame};
    return access;
}

const SChannelProfile& LineBChannelProfile()
{
    static const SChannelProfile profile = [] {
        SChannelProfile p;
        p.image = &LineBChannelImageAccess();
        p.filter = &LineBFilterProfile();
        p.deviceConnected = &g_deviceConnected;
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

void InstallLineBProfiles()
{
    SetFilterProfile(&LineBFilterProfile());
    SetChannelProfile(&LineBChannelProfile());
}

}  // namespace lineb
