/*
 * Creates the route's single microphone channel from the given profile, then sets up its
 * equaliser, name, curve colours and index 0.
 */
#include "model/KTV_MicRoute.h"

#include "model/PresetImage.h"
#include "model/SharedTexts.h"

void CKTV_MicRoute::CreateChannels(const SChannelProfile& profile)
{
    auto* mic = new CMIC_InData(profile);
    Add(mic);
    // Nine bands (0..8), the crossover in its own group.
    mic->BuildEq(kMicBandGroups - 1, kMicCrossoverGroup);
    mic->SetName("Mic 1");
    mic->SetCurveColor(RGB(255, 128, 51));
    mic->SetCurveGdiColor(g_colorMic1);
    mic->SetChannelIndex(0);
}
