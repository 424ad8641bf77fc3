#pragma once
// "DSP827"'s form on the simulated clock with the simulated line-B processor
// on the fake HID backend: message boxes captured (and answered from a
// list), the processor plugged and connected, the live read that follows a
// connection waited for, and the output frames the processor took.
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "DSP827Fixture.h"
#include "DSP827LinkState.h"
#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827View.h"
#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "link/QueueLockForTests.h"
#include "model/KTV_OutData.h"
#include "model/LinkState.h"
#include "model/UiLanguage.h"
#include "platform/base/SimClock.h"
#include "platform/io/FakeHidBackend.h"
#include "platform/ui/AfxMessageBox.h"
#include "support/PumpUntil.h"
#include "tools/dspsim/SimHidDevice.h"
#include "tools/dspsim/SimProfile.h"

// The simulated clock goes in before the harness that runs on it.
struct SDSP827LinkedClock {
    CSimClockScope clock;
};

// A message box shown: its text and style.
struct SDSP827Box {
    std::string text;
    UINT type;
};

// One output frame the processor took: a level group (its on switch) or a
// whole block.
struct SDSP827OutputFrame {
    bool block;
    int output;
    int on;  // level groups only
    bool operator==(const SDSP827OutputFrame&) const = default;
};

class DSP827LinkedFixture : public SDSP827LinkedClock, public DSP827Fixture {
protected:
    // An output's on switch in its record: byte 0 of its level group.
    static constexpr int kOnByte = 248;

    explicit DSP827LinkedFixture(const char* devicePath)
        : DSP827Fixture(CUiHarness::EClock::kInstalled),
          m_device{devicePath, 0x0483, 0x5750, 0x0200, dspsim::LineBProfile()}
    {
    }

    void SetUp() override
    {
        SetChineseUi(false);
        m_oldHandler = AfxSetMessageBoxHandler([this](const CString& text, UINT type, UINT) {
            boxes.push_back({text.GetString(), type});
            if (answers.empty())
                return unanswered;
            const int a = answers.front();
            answers.erase(answers.begin());
            return a;
        });
        ASSERT_TRUE(Start());
        view = lineb::g_pMainView.load();
        ASSERT_NE(view, nullptr);
        model = view->GetDSP827Doc()->GetModel();
    }
    void TearDown() override
    {
        if (view)
            view->m_pLink->StopCommThread(TRUE);
        Stop();
        AfxSetMessageBoxHandler(m_oldHandler);
        m_backend.Backend().RemoveDevice(m_device.Info().path.GetString());
        ResetDsp827LinkState();
        lineb::g_selectedOutput = 0;
        SetChineseUi(false);
    }

    // Plugs the processor, connects and waits until the live program has
    // been read and the transfer window is gone.
    void Connect()
    {
        m_backend.Backend().AddDevice(m_device.Info(), &m_device, TRUE);
        view->OnConnectButton();
        ASSERT_TRUE(view->IsConnected());
        ASSERT_TRUE(WaitDsp827LiveRead(*view));
    }
    // Waits until everything queued has left and been answered.
    bool Settle(DWORD ms = 20000)
    {
        return testsupport::PumpUntil(
            [&] {
                std::lock_guard lock(SendQueueLockForTests());
                return view->m_pLink->m_command.GetQueueCount() == 0 && lineb::g_bulkTransferActive.load() == 0;
            },
            ms);
    }

    ::CKTV_OutData* Out(int o) { return model->GetOutputChannel(o); }
    std::size_t LogSize() const { return m_device.Processor().Log().size(); }
    // The output writes the processor took since `from`, in order.
    std::vector<SDSP827OutputFrame> OutputFrames(std::size_t from) const
    {
        std::vector<SDSP827OutputFrame> frames;
        const auto log = m_device.Processor().Log();
        for (std::size_t i = from; i < log.size(); ++i) {
            const dspsim::SSimFrame& f = log[i].frame;
            if (f.block != lineb::kBlockOutput || log[i].fate != dspsim::EFrameFate::kAccepted)
                continue;
            const bool block = f.payload.size() > 8;
            frames.push_back({block, f.item, block ? 0 : f.payload.at(0)});
        }
        return frames;
    }
    int ProcessorOn(int o) const { return m_device.Processor().Image().Block(0, lineb::kBlockOutput, o)[kOnByte]; }
    void Command(UINT id, UINT code = BN_CLICKED) { view->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), 0); }

    CFakeHidBackendScope m_backend;
    mutable dspsim::CSimHidDevice m_device;
    lineb::CDSP827View* view = nullptr;
    lineb::CKTV_Data* model = nullptr;
    std::vector<SDSP827Box> boxes;
    // The answers to the next boxes, in order; after them, unanswered.
    std::vector<int> answers;
    int unanswered = IDOK;
    MessageBoxHandler m_oldHandler;
};
