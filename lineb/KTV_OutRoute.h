#pragma once
// Line B's output route: the six outputs FL, FR, SL, SR, Center and ULF,
// line A's output class with line B's profile.
#include "model/ChannelRoute.h"
#include "model/KTV_OutData.h"

namespace lineb {

class CKTV_OutRoute : public CChannelRoute<::CKTV_OutData> {
public:
    static constexpr int kChannelCount = 6;

    CKTV_OutRoute() { CreateChannels(); }
    ::CKTV_OutData* GetChannel(int i) const { return GetAt(i); }

private:
    void CreateChannels();
};

}  // namespace lineb
