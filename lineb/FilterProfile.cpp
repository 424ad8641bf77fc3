/*
 * Supplies the constants that turn the shared filter class into line B's band filter. One profile
 * object is built on the first call and handed out by reference from then on. Its numbers are
 * fixed at that moment, while the crossover cap and the connection state are reached through
 * pointers, so later changes to them are still seen.
 */
#include "lineb/FilterProfile.h"

#include "lineb/ChannelTables.h"
#include "lineb/ProgramImage.h"
#include "model/Conversions.h"

namespace lineb {

namespace {

// System items 51 (switch) and 50 (frequency word).
int CrossoverCapHz()
{
    // With the switch off the result is 0, whatever the stored word holds.
    if (!g_systemRecords.crossoverCapOn)
        return 0;
    // Low byte first: the bytes 0xF4, 0x01 give 500.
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
        SetZeroBasedSlopeCoding(p);
        p.edgeSpan = 1.0;
        p.upperEdgeWholeHz = FALSE;
        p.labelPeakingGeq = {200, 200, -1, 0, 0, 210};
        // A copy, so the line above must be filled in first.
        p.labelPeakingPeq = p.labelPeakingGeq;
        p.labelShelf = {110, 116, -1, 0, 0, 90};
        p.highPassLabelTop = 15;
        // Every entry gets a value first, then the exceptions overwrite theirs; the loop has to
        // stay ahead of them.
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
