#pragma once
// Line B's music route: its one music input, "Music 1" on channel 2.
#include "model/ChannelRoute.h"
#include "model/Music_InData.h"

namespace lineb {

class CKTV_MusicRoute : public CChannelRoute<CMusic_InData> {
public:
    static constexpr int kChannelCount = 1;

    CKTV_MusicRoute() { CreateChannels(); }
    CMusic_InData* GetChannel(int i) const { return GetAt(i); }

private:
    void CreateChannels();
};

}  // namespace lineb
