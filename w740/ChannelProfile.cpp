#include "w740/ChannelProfile.h"

#include "model/Filter.h"
#include "w740/FilterProfile.h"

namespace w740 {

const SChannelProfile& W740ChannelProfile()
{
    static const SChannelProfile profile = [] {
        SChannelProfile p;
        p.filter = &W740FilterProfile();
        SOutputProfile& o = p.output;
        o.defaultGeqMode = 1;
        o.crossoverSlopeMax = -1;
        o.editedBandCount = 0;
        // Line A's role presets at 48 dB/Oct for the Bessel rows and
        // 24 dB/Oct for the Linkwitz-Riley ones (subwoofers, full range).
        for (SRoleCrossover& row : o.roleCrossover) {
            const int slope = row.highPassDesign == CFilter::designBessel ? 6 : 2;
            row.highPassSlope = row.lowPassSlope = slope;
        }
        return p;
    }();
    return profile;
}

}  // namespace w740
