#pragma once
// The output route of a preset model: the eight output channels.
#include "model/ChannelRoute.h"
#include "model/KTV_OutData.h"

class CKTV_OutRoute : public CChannelRoute<CKTV_OutData> {
public:
    static constexpr int kChannelCount = 8;

    CKTV_OutRoute() { CreateChannels(); }
    CKTV_OutData* GetChannel(int i) const { return GetAt(i); }

private:
    void CreateChannels();
};
