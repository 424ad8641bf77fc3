// Line B's channels and routes: the shared channel classes built with line
// B's profile, band tables, colours, the music block's packers at its place
// in the program image, and band records read back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "lineb/ChannelProfile.h"
#include "lineb/ChannelTables.h"
#include "lineb/FilterProfile.h"
#include "lineb/KTV_MusicRoute.h"
#include "lineb/KTV_OutRoute.h"
#include "lineb/ProgramImage.h"
#include "model/Conversions.h"
#include "model/Effect_Data.h"
#include "model/KTV_MicRoute.h"
#include "model/SendData.h"

namespace lineb {
namespace {

// The packers write into the global live program, so all of it is saved and put back around each
// test. The connected flag is cleared on both sides because one test sets it, and TearDown() runs
// even after a failed ASSERT.
class LineBRoutes : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_deviceConnected = 0;
        m_saved = g_liveProgram;
    }
    void TearDown() override
    {
        g_deviceConnected = 0;
        g_liveProgram = m_saved;
    }

private:
    SProgramImage m_saved;
};

// Compares the packed value, so a difference in alpha alone counts as a different colour.
bool SameColor(const SArgbColor& a, const SArgbColor& b)
{
    return a.ToArgb() == b.ToArgb();
}

TEST_F(LineBRoutes, MusicInput)
{
    CKTV_MusicRoute route;
    ASSERT_EQ(route.GetSize(), 1);
    CMusic_InData* m = route.GetChannel(0);
    EXPECT_EQ(m->GetName(), CString("Music 1"));
    // The channel number used in frames is 2, although the route holds this input at position 0.
    EXPECT_EQ(m->GetChannelIndex(), 2);
    EXPECT_EQ(m->GetCurveColor(), RGB(54, 121, 237));
    EXPECT_TRUE(SameColor(m->GetCurveGdiColor(), {255, 54, 121, 237}));
    EXPECT_EQ(m->IsChannelOn(), 0);
    EXPECT_EQ(m->GetGain(), 60);
    // Groups 0 to 8 are the nine bands. The level, gate, dynamics and name groups follow, with
    // group 10 between them for the crossover that both pass filters report below.
    EXPECT_EQ(m->GetLevelGroup(), 9);
    EXPECT_EQ(m->GetGateGroup(), 11);
    EXPECT_EQ(m->GetDynamicsGroup(), 12);
    EXPECT_EQ(m->GetNameGroup(), 13);

    const CKTVEQ& eq = m->GetEq();
    // Eleven entries for nine bands: the other two are the high-pass and the low-pass.
    ASSERT_EQ(eq.GetSize(), 11);
    const int hz[9] = {40, 80, 160, 317, 632, 1261, 2515, 5018, 10000};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(eq[i]->GetFreq(), hz[i]) << i;
        EXPECT_EQ(eq[i]->GetGroupIndex(), i);
        EXPECT_EQ(eq[i]->GetKind(), i == 0 ? CFilter::kindLowShelf : i == 8 ? CFilter::kindHighShelf
                                                                            : CFilter::kindPeaking);
        // Compares addresses: each band must refer to line B's one shared profile, not to an equal
        // copy.
        EXPECT_EQ(&eq[i]->GetProfile(), &LineBFilterProfile());
    }
    EXPECT_EQ(eq[0]->GetSlope(), 0);
    EXPECT_EQ(eq[8]->GetSlope(), 0);
    for (CFilter* f : {m->GetHighPass(), m->GetLowPass()}) {
        EXPECT_EQ(f->GetSlope(), 0);
        EXPECT_EQ(f->GetDesign(), CFilter::designButterworth);
        EXPECT_EQ(f->GetEqBand(), 0);
        EXPECT_EQ(f->GetSlopeSet(), 1);
        EXPECT_EQ(f->GetGroupIndex(), 10);
    }
    EXPECT_EQ(m->GetHighPass()->GetFreq(), 20);
    EXPECT_EQ(m->GetLowPass()->GetFreq(), 20000);
}

TEST_F(LineBRoutes, MicrophoneAndEffect)
{
    CKTV_MicRoute mics(LineBChannelProfile());
    ASSERT_EQ(mics.GetSize(), 1);
    EXPECT_EQ(mics.GetChannel(0)->GetGain(), 40);
    EXPECT_EQ(mics.GetChannel(0)->GetCurveColor(), RGB(255, 128, 51));
    EXPECT_EQ(&mics.GetChannel(0)->GetEq()[0]->GetProfile(), &LineBFilterProfile());
    // Built without a profile, the same class starts at gain 400 instead of 40, so the default
    // comes from the profile passed in.
    EXPECT_EQ(CKTV_MicRoute().GetChannel(0)->GetGain(), 400) << "line A's own";

    CEffect_Data effect(LineBChannelProfile());
    const CKTVEQ& eq = effect.GetEQ();
    // Three bands plus the two pass filters.
    ASSERT_EQ(eq.GetSize(), 5);
    EXPECT_EQ(eq[0]->GetFreq(), 100);
    EXPECT_EQ(eq[2]->GetFreq(), 10000);
    for (CFilter* f : {eq.GetHighPass(), eq.GetLowPass()}) {
        EXPECT_EQ(f->GetDragRule(), 6);
        EXPECT_EQ(f->GetSlope(), 0);
        EXPECT_EQ(f->GetSlopeSet(), 0);
        EXPECT_EQ(f->GetDesign(), CFilter::designButterworth);
    }
}

TEST_F(LineBRoutes, Outputs)
{
    CKTV_OutRoute route;
    ASSERT_EQ(route.GetSize(), 6);
    const char* names[6] = {"FL", "FR", "SL", "SR", "Center", "ULF"};
    const int rules[6] = {9, 8, 7, 9, 8, 7};
    const COLORREF colors[6] = {RGB(128, 64, 0),   RGB(255, 0, 0),   RGB(255, 127, 39),
                                RGB(255, 180, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (int n = 0; n < 6; ++n) {
        SCOPED_TRACE(names[n]);
        CKTV_OutData* out = route.GetChannel(n);
        EXPECT_EQ(out->GetName(), CString(names[n]));
        EXPECT_EQ(out->GetCurveColor(), colors[n]);
        // COLORREF keeps red in its low byte while the ARGB form keeps blue there, so this checks
        // the conversion and not just a second copy of the number.
        EXPECT_EQ(out->GetCurveGdiColor().ToColorRef(), colors[n]);
        EXPECT_EQ(out->GetCurveGdiColor().a, 255);
        const CKTVEQ& eq = out->GetEq();
        // 31 bands plus the two pass filters.
        ASSERT_EQ(eq.GetSize(), 33);
        for (int i = 0; i < 31; ++i) {
            ASSERT_EQ(eq[i]->GetFreq(), g_outputEqFreqTable[i]);
            ASSERT_EQ(eq[i]->GetKind(), CFilter::kindPeaking);
        }
        EXPECT_EQ(eq[0]->GetFreq(), 20);
        EXPECT_EQ(eq[30]->GetFreq(), 20000);
        EXPECT_EQ(out->GetHighPass()->GetFreq(), 20);
        // Only the last output starts with its low-pass down at 500 Hz; the others are open to
        // 20000.
        EXPECT_EQ(out->GetLowPass()->GetFreq(), n == 5 ? 500 : 20000);
        for (CFilter* f : {out->GetHighPass(), out->GetLowPass()}) {
            EXPECT_EQ(f->GetDragRule(), rules[n]);
            EXPECT_EQ(f->GetGroupIndex(), 32);
            EXPECT_EQ(f->GetDesign(), CFilter::designButterworth);
            EXPECT_EQ(f->GetSlope(), 2);
        }
    }
    EXPECT_TRUE(SameColor(g_colorEffect, {220, 255, 0, 0}));
    EXPECT_TRUE(SameColor(g_colorMic1, {255, 255, 128, 51}));
}

TEST_F(LineBRoutes, MusicPackersWriteTheBlockAt296)
{
    CKTV_MusicRoute route;
    CMusic_InData* m = route.GetChannel(0);
    BYTE* block = reinterpret_cast<BYTE*>(&g_liveProgram) + 296;
    // Ties the literal offset 296 to the struct member, so a change of layout stops the test
    // before the byte checks below mislead.
    ASSERT_EQ(block, g_liveProgram.music);
    // None of the values set below is 0xEE, so any byte still holding it was not written by a
    // packer.
    std::memset(&g_liveProgram, 0xEE, sizeof g_liveProgram);
    m->SetChannelOn(1);
    m->SetPolarity(1);
    m->SetGain(55);
    m->SetDelay(0x0102);
    std::unique_ptr<CSendData> frame(m->PackLevelGroup(TRUE));
    // Layout of the level group: on switch at byte 1, polarity at 3, delay at 4 and 5 with its low
    // byte first, gain at 6 and 7. Delay 0x0102 therefore appears as 02 01.
    const BYTE level[8] = {0xEE, 1, 0xEE, 1, 0x02, 0x01, 55, 0};
    EXPECT_EQ(std::memcmp(block + 72, level, 8), 0) << "bytes 0 and 2 are not the music input's";
    ASSERT_TRUE(frame);
    // Frame bytes 7, 8 and 9 hold the block type, channel and group, and the payload starts at
    // byte 14. It carries the 0xEE filler too, so it matches the image's whole 8-byte group and
    // not just the values set.
    EXPECT_EQ(frame->GetData()[7], 3);
    EXPECT_EQ(frame->GetData()[8], 2);
    EXPECT_EQ(frame->GetData()[9], 9);
    EXPECT_EQ(std::memcmp(frame->GetData() + 14, level, 8), 0);

    m->SetNoiseGate(33);
    // The test owns each frame returned, and reset() frees the previous one. Group 11 starts at 11
    // * 8 = 88.
    frame.reset(m->PackGateGroup(TRUE));
    EXPECT_EQ(block[88], 33);
    EXPECT_EQ(frame->GetData()[9], 11);
    m->SetDynamicsLevel(0x0304);
    m->SetDynamicsParam2(5);
    m->SetDynamicsParam3(6);
    frame.reset(m->PackDynamicsGroup(TRUE));
    const BYTE dynamics[4] = {0x04, 0x03, 5, 6};
    EXPECT_EQ(std::memcmp(block + 96, dynamics, 4), 0);
    EXPECT_EQ(frame->GetData()[9], 12);
    m->GetHighPass()->SetFreq(100, TRUE);
    frame.reset(m->PackCrossoverGroup(TRUE));
    // The crossover group starts at 10 * 8 = 80, with the low byte of the high-pass frequency
    // first.
    EXPECT_EQ(block[80], 100);
    EXPECT_EQ(frame->GetData()[9], 10);

    // The whole block: nine bands, the name in group 13.
    EXPECT_TRUE(m->PackAllToImage());
    // Group 13 starts at 104. Seven letters and the closing zero fill its 8 bytes exactly, and the
    // comparison includes that zero.
    EXPECT_EQ(std::memcmp(block + 104, "Music 1", 8), 0);
    EXPECT_EQ(block[0], LOBYTE(40));
    EXPECT_EQ(block[2], LOBYTE(600)) << "a bypassed band carries gain code 600";
    // The last byte of a band record is the filter kind: byte 7 for band 0, and 64 + 7 = 71 for
    // band 8.
    EXPECT_EQ(block[7], CFilter::kindLowShelf);
    EXPECT_EQ(block[64], LOBYTE(10000));
    EXPECT_EQ(block[71], CFilter::kindHighShelf);
    // A name of eight characters does not fit: refused, old bytes kept,
    // the rest written.
    m->SetName("Musician");
    m->SetGain(20);
    // FALSE here does not mean that nothing was written: the new gain of 20 reaches byte 78
    // although the name is refused.
    EXPECT_FALSE(m->PackAllToImage());
    EXPECT_EQ(std::memcmp(block + 104, "Music 1", 8), 0);
    EXPECT_EQ(block[78], 20);
    // Nothing outside the block.
    EXPECT_EQ(g_liveProgram.mic[111], 0xEE);
    EXPECT_EQ(g_liveProgram.output[0][0], 0xEE);
}

TEST_F(LineBRoutes, BandRecordsReadBackAsUserEdits)
{
    CKTV_OutRoute route;
    CKTVEQ& eq = route.GetChannel(0)->GetEq();
    const BYTE flat[8] = {LOBYTE(1000), HIBYTE(1000), LOBYTE(600), HIBYTE(600), 15, 0, 2, 0};
    ASSERT_TRUE(eq.UnpackBand(flat, 17));
    // The gain word in a record is 400 above the model's gain position: 600 reads back as 200,
    // which is flat, and 650 further down as 250.
    EXPECT_EQ(eq[17]->GetGainPos(), 200);
    EXPECT_TRUE(eq[17]->IsBypassed());
    EXPECT_EQ(eq[17]->GetDeviceFreq(), 1000);
    // Not connected, the band takes the record and has nothing left to send.
    EXPECT_EQ(eq[17]->IsDirty(), 0);
    // Connected, 4000 Hz over a band at 1000 Hz: the device frequency takes
    // one octave step and the band is left to send.
    g_deviceConnected = 1;
    const BYTE up[8] = {LOBYTE(4000), HIBYTE(4000), LOBYTE(650), HIBYTE(650), 15, 0, 2, 0};
    ASSERT_TRUE(eq.UnpackBand(up, 17));
    // The model holds the full 4000 at once, while the device frequency only doubles from 1000 to
    // 2000. With the two still apart, the band stays dirty.
    EXPECT_EQ(eq[17]->GetFreq(), 4000);
    EXPECT_EQ(eq[17]->GetDeviceFreq(), 2000);
    EXPECT_EQ(eq[17]->IsDirty(), 1);
    EXPECT_EQ(eq[17]->GetGainPos(), 250);
}

TEST_F(LineBRoutes, SumCurveOnTheTwentyDecibelScale)
{
    CKTV_OutRoute route;
    CKTV_OutData* out = route.GetChannel(1);
    CKTVEQ& eq = out->GetEq();
    // The graph is 400 high with its top at 10, which is where the 400 and the + 10 in the
    // expected values come from.
    eq.SetGraphRect(CRect(35, 10, 635, 410));
    // Gain positions count tenths of a decibel from 200: (350 - 200) / 10 is +15 and (20 - 200) /
    // 10 is -18.
    eq[10]->SetGainPos(350);  // +15 dB at 200 Hz
    eq[20]->SetGainPos(20);   // -18 dB at 2000 Hz
    out->GetHighPass()->SetFreq(100, FALSE);
    // Called after the edits, so that the curves take in both gains and the moved high-pass.
    eq.UpdateSumCurves();
    for (int i = 0; i < CKTVEQ::kCurvePoints; ++i) {
        double sum = 0;
        for (int k = 0; k < eq.GetSize(); ++k)
            sum += eq[k]->GetResponse()[i];
        // The expected point is rebuilt by adding the decibel responses of all 33 filters, pass
        // filters included. The pixel curve must match exactly, the fine curve within float
        // rounding. ASSERT stops at the first wrong point instead of reporting every later one.
        ASSERT_EQ(eq.GetCurve()[i].y, GainToY(sum, 400, 20.0) + 10) << i;
        ASSERT_FLOAT_EQ(eq.GetFineCurve()[i].Y, static_cast<float>(GainToYF(sum, 400, 20.0) + 10)) << i;
    }
}

}  // namespace
}  // namespace lineb
