/*
 * Fills the route with its eight outputs as it is constructed: each is added, given its equaliser,
 * name and colours, and then its role and channel index.
 */
#include "model/KTV_OutRoute.h"

#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "model/SpeakerRoles.h"

void CKTV_OutRoute::CreateChannels()
{
    static const char* const kNames[kChannelCount] = {"FL", "FR", "SL", "SR", "Center", "ULF", "", ""};
    static const COLORREF kCurveColors[kChannelCount] = {
        RGB(255, 0, 0),   RGB(0, 192, 0),   RGB(128, 128, 192), RGB(255, 64, 255),
        RGB(0, 192, 192), RGB(192, 168, 0), RGB(125, 128, 0),   RGB(0, 0, 255),
    };
    // Starting values for BuildEq; a role with a crossover preset can replace the rule afterwards.
    static const int kHighPassDragRules[kChannelCount] = {11, 10, 9, 11, 10, 9, 9, 9};
    for (int i = 0; i < kChannelCount; ++i) {
        auto* out = new CKTV_OutData();
        Add(out);
        // 31 bands (0..30), then the crossover.
        out->BuildEq(kOutputBandGroups - 1, kOutputCrossoverGroup, kHighPassDragRules[i], 20, 20000);
        out->SetName(kNames[i]);
        out->SetCurveColor(kCurveColors[i]);
        out->SetCurveGdiColor(g_colorOutput[i]);
        // After the equaliser, so the role's crossover replaces the values
        // it was built with.
        out->SetSpeakerRole(GetOutputRole(i));
        // Until this call the output has index 0 and would pack into the first output's block.
        out->SetChannelIndex(i);
    }
}
