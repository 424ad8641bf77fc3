#include "lineb/FilterProfile.h"

#include "lineb/ProgramImage.h"

namespace lineb {

const SFilterProfile& LineBFilterProfile()
{
    static const SFilterProfile profile = [] {
        SFilterProfile p;
        p.plotOffsetX = 35;
        p.plotOffsetY = 10;
        p.graphTopDb = 20.0;
        p.peakBandwidthFactor = 0.69314718;
        p.defaultBandwidth = 0.2;
        p.defaultDesign = 2;
        p.defaultSlope = 2;
        p.defaultGeqMode = 1;
        p.resetBandwidth = 0.2;
        p.resetMakesPeaking = FALSE;
        p.slopeZeroBesselToButterworth = FALSE;
        p.slopeOffCode = 7;
        const int orders[2][7] = {{2, 3, 4, 5, 6, 7, 8}, {2, 4, 4, 5, 6, 7, 8}};
        for (int set = 0; set < 2; ++set)
            for (int code = 0; code < 16; ++code)
                p.slopeOrder[set][code] = code < 7 ? orders[set][code] : 0;
        const char* full[8] = {"12dB/Oct", "18dB/Oct", "24dB/Oct", "30dB/Oct", "36dB/Oct", "42dB/Oct", "48dB/Oct", "OFF"};
        for (int set = 0; set < 2; ++set)
            for (int code = 0; code < 16; ++code)
                p.slopeTexts[set][code] = nullptr;
        for (int code = 0; code < 8; ++code)
            p.slopeTexts[0][code] = full[code];
        p.slopeTexts[1][0] = "12dB/Oct";
        p.slopeTexts[1][1] = "24dB/Oct";
        p.shelfSlopeTexts[0] = "6dB/Oct";
        p.shelfSlopeTexts[1] = "12dB/Oct";
        p.shelfSlopeTexts[2] = nullptr;
        p.shelfSlopeTexts[3] = nullptr;
        p.highPassHandleDb = -12.0;
        p.lowPassHandleDb = -15.0;
        p.deviceConnected = &g_deviceConnected;
        p.chineseUi = &g_chineseUi;
        p.labelsNameEqMode = TRUE;
        p.crossoverLabelWhenOff = TRUE;
        p.deviceFollowsDownAtOnce = TRUE;
        return p;
    }();
    return profile;
}

}  // namespace lineb
