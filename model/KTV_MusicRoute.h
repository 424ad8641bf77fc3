#pragma once
// The music route of a preset model: the six music input channels.
#include "model/ChannelRoute.h"
#include "model/Music_InData.h"

class CKTV_MusicRoute : public CChannelRoute<CMusic_InData> {
public:
    static constexpr int kChannelCount = 6;

    CKTV_MusicRoute() { CreateChannels(); }
    CMusic_InData* GetChannel(int i) const { return GetAt(i); }

private:
    void CreateChannels();
};
