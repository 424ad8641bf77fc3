#pragma once
// "DSP827A2" started in-process, headless, with its build and editor profile
// in force for the test's time (DSP827's again afterwards); the link variant
// runs on a simulated clock with the simulated processor answering this
// build's identity on the fake HID device, connected and past the live read
// that an accepted identity starts.
#include <mutex>
#include <vector>

#include "lineb-builds/DSP827A2Build.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827View.h"
#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "model/LinkState.h"
#include "model/ModelLock.h"
#include "platform/base/SimClock.h"
#include "platform/io/FakeHidBackend.h"
#include "support/PumpUntil.h"
#include "tests/lineb/ui/DSP827Fixture.h"
#include "tests/lineb/ui/DSP827SimProcessor.h"
#include "tools/dspsim/SimHidDevice.h"
#include "tools/dspsim/SimProfile.h"

class DSP827A2Fixture : public DSP827Fixture {
protected:
    explicit DSP827A2Fixture(CUiHarness::EClock clock = CUiHarness::EClock::kFake) : DSP827Fixture(clock)
    {
        Install(lineb::DSP827A2Build());
    }
    ~DSP827A2Fixture() override
    {
        Stop();
        Install(lineb::DSP827Build());
    }
    // A build and its editor profile in force (before Start).
    static void Install(const lineb::SLineBBuild& build)
    {
        lineb::InstallLineBBuild(build);
        InstallEditorProfile(*build.editor);
    }
    // Starts the editor of a build; its form, or null.
    lineb::CDSP827View* StartForm(const lineb::SLineBBuild& build)
    {
        Install(build);
        return StartForm();
    }
    // Starts the editor; its form, or null.
    lineb::CDSP827View* StartForm()
    {
        lineb::CDSP827View* view = DSP827Fixture::StartForm();
        ui.RunUntilIdle();
        return view;
    }
    // Word n of position p of the block, stored as the device would.
    static void StoreDelayWord(int p, int n, int word)
    {
        CModelLock lock;
        lineb::g_positionBlock[12 * p + 2 * n] = static_cast<BYTE>(word & 0xFF);
        lineb::g_positionBlock[12 * p + 2 * n + 1] = static_cast<BYTE>((word >> 8) & 0xFF);
    }
    // Every word of the block distinct: position p, output n holds
    // 100 p + 10 n + 1; position current is the current one.
    static void FillDelayBlock(int current)
    {
        for (int p = 0; p < lineb::kPositionCount; ++p)
            for (int n = 0; n < lineb::kOutputCount; ++n)
                StoreDelayWord(p, n, 100 * p + 10 * n + 1);
        CModelLock lock;
        lineb::g_positionBlock[lineb::kCurrentPositionByte] = static_cast<BYTE>(current);
    }
};

// The simulated clock goes in before the harness that runs on it.
struct SDsp827a2SimClock {
    CSimClockScope clock;
};

// The simulated processor answering this build's identity.
inline dspsim::SSimProfile Dsp827a2SimProfile()
{
    dspsim::SSimProfile p = dspsim::LineBProfile();
    p.versionText = "LB827-V1.00";
    return p;
}

class DSP827A2LinkFixture : public SDsp827a2SimClock, public DSP827A2Fixture, protected CDsp827SimProcessor {
protected:
    DSP827A2LinkFixture()
        : DSP827A2Fixture(CUiHarness::EClock::kInstalled),
          CDsp827SimProcessor("/dev/hidraw-dsp827a2", Dsp827a2SimProfile())
    {
    }

    void SetUp() override
    {
        view = StartForm();
        ASSERT_NE(view, nullptr);
        ASSERT_NO_FATAL_FAILURE(Connect(*view));
    }
    void TearDown() override
    {
        StopForm();
        Unplug();
        lineb::g_positionPending = 0;
    }
    // A running transfer (the live read included) has ended: edits go out.
    bool WaitTransferEnd() { return WaitDsp827LiveRead(*view); }
    // Accepted writes the processor logged of a block's item (and group).
    std::vector<dspsim::SFrameRecord> Writes(BYTE block, BYTE item, int group = -1) const
    {
        std::vector<dspsim::SFrameRecord> found;
        for (const auto& r : m_device.Processor().Log())
            if (r.frame.block == block && r.frame.item == item &&
                (group < 0 || r.frame.group == group) && r.fate == dspsim::EFrameFate::kAccepted)
                found.push_back(r);
        return found;
    }
    // A few more of the worker's polls, so that anything still queued left.
    void Settle()
    {
        const size_t now = m_device.Processor().Log().size();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return m_device.Processor().Log().size() >= now + 3; }, 5000));
    }
    void Command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }

    lineb::CDSP827View* view = nullptr;
};
