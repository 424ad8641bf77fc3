/*
 * Creates the six music channels in index order and gives them their equaliser, name, curve
 * colours and index.
 */
#include "model/KTV_MusicRoute.h"

#include "model/PresetImage.h"
#include "model/SharedTexts.h"

void CKTV_MusicRoute::CreateChannels()
{
    static const COLORREF kCurveColors[kChannelCount] = {
        RGB(0, 255, 255), RGB(223, 18, 123), RGB(2, 123, 192), RGB(255, 255, 0), RGB(255, 102, 102), RGB(153, 0, 153),
    };
    for (int i = 0; i < kChannelCount; ++i) {
        auto* music = new CMusic_InData();
        Add(music);
        // 31 bands (0..30), the crossover in its own group.
        music->BuildEq(kMusicBandGroups - 1, kMusicCrossoverGroup);
        CString name;
        name.Format("Music %d", i + 1);
        music->SetName(name);
        music->SetCurveColor(kCurveColors[i]);
        music->SetCurveGdiColor(g_colorMusic[i]);
        music->SetChannelIndex(i);
        // Only the first channel gets a gain here; channels 1 to 5 keep the one they were
        // constructed with.
        if (i == 0)
            music->SetGain(450);
    }
}
