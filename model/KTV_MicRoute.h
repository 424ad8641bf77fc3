#pragma once
// The microphone route of a preset model: one microphone channel.
#include "model/ChannelRoute.h"
#include "model/MIC_InData.h"

class CKTV_MicRoute : public CChannelRoute<CMIC_InData> {
public:
    static constexpr int kChannelCount = 1;

    // The channel takes the given profile (its line's values and image).
    explicit CKTV_MicRoute(const SChannelProfile& profile = GetChannelProfile()) { CreateChannels(profile); }
    CMIC_InData* GetChannel(int i) const { return GetAt(i); }

private:
    void CreateChannels(const SChannelProfile& profile);
};
