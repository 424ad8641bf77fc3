// The model lock: the link worker's change scan and the user-interface
// thread's edits run at the same time, and no frame carries part of one edit
// and part of another.
#include <atomic>
#include <thread>

#include "model/ModelLock.h"
#include "tests/model/PresetModelFixture.h"

namespace {

using ModelLock = PresetModelFixture;

std::vector<BYTE> Record(int hpHz, int hpDesign, int hpSlope, int lpHz, int lpDesign, int lpSlope)
{
    std::vector<BYTE> r(8);
    WriteImageWord(r.data() + kXoverHpFreq, hpHz);
    r[kXoverHpDesign] = static_cast<BYTE>(hpDesign);
    r[kXoverHpSlope] = static_cast<BYTE>(hpSlope);
    WriteImageWord(r.data() + kXoverLpFreq, lpHz);
    r[kXoverLpDesign] = static_cast<BYTE>(lpDesign);
    r[kXoverLpSlope] = static_cast<BYTE>(lpSlope);
    return r;
}

TEST_F(ModelLock, FramesNeverMixTwoEdits)
{
    SettleName();
    g_modelNoticeWnd = nullptr;
    // Each pair within an octave, so the device takes every frequency at once.
    const std::vector<BYTE> crossovers[2] = {Record(1000, 1, 1, 1500, 1, 1), Record(1200, 2, 2, 1800, 2, 2)};
    struct SBand {
        int hz, gainPos, gainCode;
    };
    const SBand bands[2] = {{1000, 250, 650}, {1500, 150, 550}};
    CKTV_OutData& out = Out(0);
    CFilter* band = Music(1).GetBand(4);
    // Start from the first values, taken by the device at once while no
    // device is connected, so no octave steps follow.
    out.SetSpeakerRoleAndCrossover(6, crossovers[0].data());
    band->SetFreq(bands[0].hz, TRUE);
    band->SetGainPos(bands[0].gainPos);
    g_deviceConnected = 1;

    std::atomic<bool> done{false};
    std::atomic<int> mixed{0}, crossoverFrames{0}, bandFrames{0};
    auto check = [&](const SFrame& f) {
        if (f.type == 4 && f.channel == 0 && f.group == 32) {
            ++crossoverFrames;
            if (f.payload != crossovers[0] && f.payload != crossovers[1] && mixed++ == 0)
                ADD_FAILURE() << "first mixed frame: " << testing::PrintToString(f);
        } else if (f.type == 3 && f.channel == 1 && f.group == 4) {
            ++bandFrames;
            const int hz = ReadImageWord(f.payload.data());
            const int code = ReadImageWord(f.payload.data() + 2);
            const bool whole = (hz == bands[0].hz && code == bands[0].gainCode) ||
                               (hz == bands[1].hz && code == bands[1].gainCode);
            if (!whole && mixed++ == 0)
                ADD_FAILURE() << "first mixed frame: " << testing::PrintToString(f);
        }
    };
    std::thread worker([&] {
        while (!done) {
            OwnedFrame f(Model().BuildNextDirtyFrame());
            if (f)
                check(Describe(f));
        }
        // Whatever is still pending goes out too.
        for (;;) {
            OwnedFrame f(Model().BuildNextDirtyFrame());
            const SFrame d = Describe(f);
            if (IsStatusPoll(d))
                break;
            check(d);
        }
    });

    const int kEdits = 2000;
    for (int i = 0; i < kEdits; ++i) {
        const int k = i & 1;
        // One setter is one edit.
        out.SetSpeakerRoleAndCrossover(6, crossovers[k].data());
        // Several filter setters make one edit only under the caller's lock,
        // as the pages hold it.
        CModelLock lock;
        band->SetFreq(bands[k].hz, TRUE);
        band->SetGainPos(bands[k].gainPos);
    }
    done = true;
    worker.join();

    EXPECT_EQ(mixed, 0);
    EXPECT_GT(crossoverFrames, 0);
    EXPECT_GT(bandFrames, 0);
    // The last edit is what the image holds.
    const int last = (kEdits - 1) & 1;
    EXPECT_EQ(std::vector<BYTE>(g_currentPreset.output[0] + 32 * 8, g_currentPreset.output[0] + 33 * 8), crossovers[last]);
    EXPECT_EQ(ReadImageWord(g_currentPreset.music[1] + 4 * 8), bands[last].hz);
}

} // namespace
