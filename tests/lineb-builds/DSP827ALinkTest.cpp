// "DSP827A" against the simulated line-B processor on the fake HID backend
// and the simulated clock: which processor identities each build keeps and
// what the mismatch message names, and what reaches the processor of the
// master's extra 6 dB and of the outputs' source-mix levels.
#include <cstdlib>
#include <string>
#include <vector>

#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb-builds/DSP827A2Build.h"
#include "lineb/ui/DSP827View.h"
#include "model/KTV_OutData.h"
#include "model/UiLanguage.h"
#include "platform/base/SimClock.h"
#include "support/BoxCapture.h"
#include "support/PumpUntil.h"
#include "support/WindowText.h"
#include "tests/lineb-builds/DSP827AFixture.h"
#include "tests/lineb/ui/DSP827SimProcessor.h"

namespace {

namespace ds = dspsim;
using testsupport::PumpUntil;

constexpr const char* kDsp827aLinkPath = "/dev/hidraw-dsp827a";
// Output record bytes of the four source-mix levels (group 33).
constexpr int kDsp827aMixByte = 33 * 8;

// The simulated clock goes in before the harness that runs on it.
struct SDsp827aSimClock {
    CSimClockScope clock;
};

class DSP827ALinkTest : public SDsp827aSimClock, public DSP827AFixture, protected CDsp827SimProcessor {
protected:
    DSP827ALinkTest() : DSP827AFixture(CUiHarness::EClock::kInstalled), CDsp827SimProcessor(kDsp827aLinkPath) {}

    void SetUp() override
    {
        SetChineseUi(false);
        Plug();
    }
    void TearDown() override
    {
        End();
        SetChineseUi(false);
    }
    // The build's editor started, its connect key pressed, with the
    // processor reporting the identity given.
    void ConnectAs(const lineb::SLineBBuild& build, const char* identity)
    {
        // The demonstration memory: its outputs' delays are not its
        // listening positions'.
        Sim() = ds::CSimImage(ds::kLineBLayout, ds::ESimMemory::kDemonstration);
        Sim().SetVersionText(identity);
        lineb::InstallLineBBuild(build);
        InstallEditorProfile(*build.editor);
        view = StartForm();
        ASSERT_NE(view, nullptr);
        view->OnConnectButton();
        ASSERT_TRUE(view->IsConnected());
    }
    // The link closed and the editor gone; the processor stays plugged.
    void End()
    {
        StopForm();
        view = nullptr;
        Unplug();
        Plug();
    }
    bool LiveReadDone() { return WaitDsp827LiveRead(*view); }
    ds::CSimImage& Sim() { return m_device.Processor().Image(); }
    // The processor answered a read of the item and block of the program.
    bool Answered(int block, int item, int program) const
    {
        for (const auto& r : m_device.Processor().Log())
            if (r.frame.block == block && r.frame.item == item && r.frame.preset == program &&
                r.fate == ds::EFrameFate::kData)
                return true;
        return false;
    }
    std::vector<BYTE> SimBytes(int block, int item, int from, int count)
    {
        auto lock = m_device.Processor().Lock();
        const auto& bytes = Sim().Block(0, block, item);
        return std::vector<BYTE>(bytes.begin() + from, bytes.begin() + from + count);
    }

    lineb::CDSP827View* view = nullptr;
    CBoxCapture boxes{1};
};

// DSP827A keeps "LB827-V1.00" and reads its programs; each build drops the
// other's processor without a word; another major version of its own is
// told with this build's software word, in either language.
TEST_F(DSP827ALinkTest, EachBuildKeepsOnlyItsOwnProcessor)
{
    const std::string newerEn = " If software version is lower than the device version, only the software at version, "
                                "DSP827A-V2.01 to DSP827A-V2.99, can be connected with this device.";
    const std::string newerCn =
        "PC软件版本比设备版本号低，只有版本号为“DSP827A-V2.01到DSP827A-V2.99”之间的PC软件才能和该版本的设备连接。";
    struct SCase {
        const char* what;
        const lineb::SLineBBuild* build;
        const char* identity;
        bool chinese;
        bool kept;
        std::vector<std::string> boxes;
    } const cases[] = {
        {"its own", &lineb::DSP827ABuild(), "LB827-V1.00", false, true, {}},
        {"DSP827's processor", &lineb::DSP827ABuild(), "LBB61-V1.00", false, false, {}},
        {"DSP827 meeting it", &lineb::DSP827Build(), "LB827-V1.00", false, false, {}},
        {"a newer one", &lineb::DSP827ABuild(), "LB827-V2.00", false, false, {newerEn}},
        {"a newer one, Chinese", &lineb::DSP827ABuild(), "LB827-V2.00", true, false, {newerCn}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.texts.clear();
        ConnectAs(*c.build, c.identity);
        SetChineseUi(c.chinese);
        if (c.kept) {
            ASSERT_TRUE(LiveReadDone());
            EXPECT_TRUE(view->IsConnected());
            // The stored programs' names and the live program were read.
            EXPECT_TRUE(Answered(lineb::kBlockSystem, 0, 10));
            EXPECT_TRUE(Answered(lineb::kBlockOutput, lineb::kOutputCount - 1, 0));
            // The delay edits show the listening position's delays, not the
            // outputs' own words.
            const int p = lineb::CPositions().Current();
            for (int n = 0; n < lineb::kOutputCount; ++n)
                EXPECT_EQ(view->Delays().m_spinDelay[n].GetPos(), lineb::CPositions().Word(p, n)) << n;
        } else {
            ASSERT_TRUE(PumpUntil([&] { return !view->IsConnected(); }, 20000));
            EXPECT_EQ(lineb::g_deviceConnected.load(), 0);
        }
        EXPECT_EQ(boxes.texts, c.boxes);
        End();
    }
}

// Once connected, the master at +6 dB leaves as gain word 66, and a program
// sent carries each output's levels 1 and 2 from the model and, in bytes
// 266 and 267, what the image held.
TEST_F(DSP827ALinkTest, TheMasterTopAndTheMixLevelsReachTheProcessor)
{
    ConnectAs(lineb::DSP827ABuild(), "LB827-V1.00");
    ASSERT_TRUE(LiveReadDone());

    view->Strips().m_spinMaster.SetPos(66);
    view->SendMessage(WM_COMMAND, 2226, 0);
    constexpr int kGainByte = lineb::kInputLevelGroup * 8 + lineb::kInputLevelGain;
    EXPECT_TRUE(PumpUntil(
        [&] { return SimBytes(lineb::kBlockMusic, lineb::kMusicChannel, kGainByte, 1) == std::vector<BYTE>{66}; },
        20000));

    lineb::CKTV_Data* model = view->GetDSP827Doc()->GetModel();
    std::vector<std::vector<BYTE>> want;
    for (int n = 0; n < lineb::kOutputCount; ++n) {
        BYTE* mix = lineb::g_liveProgram.output[n] + kDsp827aMixByte;
        mix[2] = static_cast<BYTE>(0x30 + n);
        mix[3] = static_cast<BYTE>(0x40 + n);
        ::CKTV_OutData* out = model->GetOutputChannel(n);
        out->SetMixLevel1(10 + n);
        out->SetMixLevel2(20 + n);
        want.push_back({static_cast<BYTE>(10 + n), static_cast<BYTE>(20 + n), mix[2], mix[3]});
    }
    view->SendProgramToDevice(0, TRUE);
    auto sent = [&] {
        std::vector<std::vector<BYTE>> got;
        for (int n = 0; n < lineb::kOutputCount; ++n)
            got.push_back(SimBytes(lineb::kBlockOutput, n, kDsp827aMixByte, 4));
        return got;
    };
    EXPECT_TRUE(PumpUntil([&] { return sent() == want; }, 20000));
    EXPECT_EQ(sent(), want);
    EXPECT_TRUE(boxes.texts.empty());
}

// The seat map's delay edits show the listening positions the processor
// holds (each output's delay differs at every position): after connecting,
// the current one's, and after choosing each position, that one's.
TEST_F(DSP827ALinkTest, TheDelayEditsShowTheProcessorsListeningPositions)
{
    for (const lineb::SLineBBuild* build : {&lineb::DSP827ABuild(), &lineb::DSP827A2Build()}) {
        SCOPED_TRACE(build->editor->title);
        ConnectAs(*build, "LB827-V1.00");
        ASSERT_TRUE(LiveReadDone());
        int held[4][lineb::kOutputCount];
        int current;
        {
            auto lock = m_device.Processor().Lock();
            const auto record = Sim().Record(lineb::kItemPositions);
            for (int p = 0; p < 4; ++p)
                for (int n = 0; n < lineb::kOutputCount; ++n)
                    held[p][n] = record[p * 12 + n * 2] | (record[p * 12 + n * 2 + 1] << 8);
            current = record[48];
        }
        // A set-up processor's table, so that a field showing anything else
        // is seen.
        for (int p = 0; p < 4; ++p)
            for (int n = 1; n < lineb::kOutputCount; ++n)
                ASSERT_NE(held[p][n], held[p][n - 1]) << p << "/" << n;
        const auto expectShown = [&](int p) {
            for (int n = 0; n < lineb::kOutputCount; ++n) {
                SCOPED_TRACE(testing::Message() << "position " << p << " output " << n);
                EXPECT_EQ(view->Delays().m_spinDelay[n].GetPos(), held[p][n]);
                const std::string text = testsupport::Text(view->Delays().m_editDelay[n]);
                EXPECT_NEAR(std::strtod(text.c_str(), nullptr), held[p][n] / 48.0, 0.006) << text;
            }
        };
        expectShown(current);
        for (int p : {1, 2, 3, 0}) {
            view->Delays().OnPositionButton(p);
            ui.RunUntilIdle();
            expectShown(p);
        }
        End();
    }
}

}  // namespace
