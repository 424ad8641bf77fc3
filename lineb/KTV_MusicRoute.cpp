#include "lineb/KTV_MusicRoute.h"

#include "lineb/ChannelProfile.h"
#include "lineb/ChannelTables.h"
#include "lineb/ProgramImage.h"

namespace lineb {

void CKTV_MusicRoute::CreateChannels()
{
    auto* music = new CMusic_InData(LineBBuildChannelProfile());
    Add(music);
    music->SetCurveColor(g_curveColorMusic1);
    music->SetCurveGdiColor(g_colorMusic1);
    music->SetName("Music 1");
    music->SetChannelIndex(kMusicChannel);
    // Nine bands (0..8), the crossover in group 10, low-pass at 20000 Hz.
    music->BuildEq(kInputBandGroups - 1, kInputCrossoverGroup);
}

}  // namespace lineb
