#include "lineb/FilterProfile.h"

#include "lineb/ChannelTables.h"
#include "lineb/ProgramImage.h"
#include "model/Conversions.h"

namespace lineb {

namespace {

// System items 51 (switch) and 50 (frequency word).
int CrossoverCapHz()
{
    if (!g_systemRecords.crossoverCapOn)
        return 0;
    return MAKEWORD(g_systemRecords.crossoverCap[0], g_systemRecords.crossoverCap[1]);
}

const SEqBuilderData& LineBEqBuilderData()
{
    static const SEqBuilderData data = {
        DefaultEqBuilderData().micBandHz,
        DefaultEqBuilderData().micBandCount,
        g_musicEqFreqTable,
        kMusicBandCount,
        TRUE,
        g_effectEqFreqTable,
        3,
        6,
        0,
        g_outputEqFreqTable,
        kOutputBandCount,
        -1,
    };
    return data;
}

}  // namespace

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
        p.edgeSpan = 1.0;
        p.labelPeakingGeq = {200, 200, -1, 0, 0, 210};
        p.labelPeakingPeq = p.labelPeakingGeq;
        p.labelShelf = {110, 116, -1, 0, 0, 90};
        p.highPassLabelTop = 15;
        for (ECrossoverDrag& d : p.crossoverDrag)
            d = ECrossoverDrag::standard;
        p.crossoverDrag[5] = ECrossoverDrag::hold;
        p.crossoverDrag[6] = ECrossoverDrag::wide;
        p.crossoverDrag[7] = ECrossoverDrag::standard;  // line A's rule 9
        p.crossoverDrag[8] = ECrossoverDrag::rule10;
        p.crossoverDrag[9] = ECrossoverDrag::fullRange;
        p.crossoverCapHz = &CrossoverCapHz;
        p.builders = &LineBEqBuilderData();
        p.unpackBandFreqByUser = TRUE;
        p.highPassHandleDb = -12.0;
        p.lowPassHandleDb = -15.0;
        p.deviceConnected = &g_deviceConnected;
        p.labelsNameEqMode = TRUE;
        p.crossoverLabelWhenOff = TRUE;
        p.deviceFollowsDownAtOnce = TRUE;
        return p;
    }();
    return profile;
}

}  // namespace lineb
