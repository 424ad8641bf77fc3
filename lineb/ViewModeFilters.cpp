/*
 * Sets filter kinds and crossover slope lists to suit the view mode, reaching each filter through
 * the model's channels and skipping any that is missing. A mode other than 1 takes the second
 * branch, whatever its value.
 */
#include "lineb/ViewModeFilters.h"

#include "lineb/KTV_Data.h"

namespace lineb {

namespace {

// The crossover slopes' lists: 12 to 48 dB/Oct and OFF, or 12 and 24 only.
constexpr int kFullSlopeSet = 0;
constexpr int kShortSlopeSet = 1;

void SetMusicFilterKind(CKTV_Data* model, int filter, int kind)
{
    CMusic_InData* music = model->GetMusicChannel(0);
    // A missing music channel also ends up as a null filter, so one test covers both cases.
    if (CFilter* f = music ? music->GetEq().GetAt(filter) : nullptr)
        f->SetKind(kind);
}

void SetCrossoverSlopeSet(CKTV_Data* model, int set)
{
    for (int n = 0; n < kOutputCount; ++n) {
        if (::CKTV_OutData* out = model->GetOutputChannel(n)) {
            for (CFilter* f : {out->GetHighPass(), out->GetLowPass()})
                if (f)
                    f->SetSlopeSet(set);
        }
    }
}

}  // namespace

void SetViewModeFilters(CKTV_Data* model, int mode)
{
    if (!model)
        return;
    if (mode == 1) {
        // Filters count from 0, so index 6 is band 7.
        SetMusicFilterKind(model, 6, CFilter::kindPeaking);
        SetMusicFilterKind(model, 8, CFilter::kindHighShelf);
        SetCrossoverSlopeSet(model, kFullSlopeSet);
    } else {
        SetMusicFilterKind(model, 6, CFilter::kindHighShelf);
        SetCrossoverSlopeSet(model, kShortSlopeSet);
    }
}

}  // namespace lineb
