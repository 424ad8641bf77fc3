#include "w740/EditorProfile.h"

#include <algorithm>

#include "w740/ChannelProfile.h"
#include "w740/FilterProfile.h"

namespace w740 {

const SModelProfile& W740ModelProfile()
{
    static const SModelProfile profile = [] {
        SModelProfile p;
        p.maxDelayStep = 960;
        // Every output starts with a role: front tweeters and mid-woofers,
        // rear and centre full range, a subwoofer.
        const BYTE roles[8] = {1, 5, 7, 11, 15, 18, 21, 24};
        std::copy(roles, roles + 8, p.defaultOutputRoles);
        p.defaultCurrentPage = 0;
        p.defaultSelectedMusicInput = 0;
        p.tweeterOffSlopeCode = 7;
        p.tweeterOffSlopeReplacement = 6;
        // Every output shows all 31 bands.
        p.shortOutputFirst = p.shortOutputLast = -1;
        p.outputBands = 31;
        return p;
    }();
    return profile;
}

const SNumKindConstants& W740NumKinds()
{
    return TwentyMsDelayNumKinds();
}

void AddModelProfiles(SEditorProfile& profile)
{
    profile.model = W740ModelProfile();
    profile.channel = &W740ChannelProfile();
    profile.filter = &W740FilterProfile();
    profile.numKinds = W740NumKinds();
}

void InstallModelProfiles()
{
    SEditorProfile profile;
    AddModelProfiles(profile);
    ::InstallModelProfiles(profile);
}

}  // namespace w740
