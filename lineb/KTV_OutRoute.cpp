#include "lineb/KTV_OutRoute.h"

#include "lineb/ChannelProfile.h"
#include "lineb/ChannelTables.h"
#include "lineb/ProgramImage.h"

namespace lineb {

void CKTV_OutRoute::CreateChannels()
{
    static const char* const kNames[kChannelCount] = {"FL", "FR", "SL", "SR", "Center", "ULF"};
    // The crossover pair's drag rule, and where the low-pass starts: the
    // subwoofer output at 500 Hz, the others open.
    static const int kDragRules[kChannelCount] = {9, 8, 7, 9, 8, 7};
    static const int kLowPassHz[kChannelCount] = {20000, 20000, 20000, 20000, 20000, 500};
    for (int i = 0; i < kChannelCount; ++i) {
        auto* out = new ::CKTV_OutData(LineBBuildChannelProfile());
        Add(out);
        out->SetCurveColor(g_curveColorOutputs[i]);
        out->SetCurveGdiColor(g_colorOutputs[i]);
        out->SetName(kNames[i]);
        out->BuildEq(kOutputBandGroups - 1, kOutputCrossoverGroup, kDragRules[i], 20, kLowPassHz[i]);
        out->SetChannelIndex(i);
    }
}

}  // namespace lineb
