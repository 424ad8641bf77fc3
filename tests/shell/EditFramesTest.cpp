// What one edit sends: the whole editor linked to the simulated processor
// (over the fake USB device and loopback TCP), edits made on the pages as a
// user makes them (typed fields, fader and spin steps, on keys, the source
// list, mute keys), and the frames the processor takes for each, byte for
// byte; and what the pages show of a processor as it leaves the factory.
#include <gmock/gmock.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "link/SendDataQueue.h"
#include "model/FrameBuilders.h"
#include "model/PresetImage.h"
#include "pages/InPutDlg.h"
#include "pages/Level_Delay_Dlg.h"
#include "pages/OutputDlg.h"
#include "shell/QE305TransferDlg.h"
#include "tools/dspsim/SimTcpServerThread.h"

namespace {

using namespace editortest;
using ::testing::ElementsAreArray;

enum class EFramesLink { kUsb, kTcp };

class EditFramesTest : public EditorTest, public ::testing::WithParamInterface<EFramesLink> {
protected:
    EditFramesTest() { m_prefix = "editframes-"; }

    void SetUp() override
    {
        EditorTest::SetUp();
        if (GetParam() == EFramesLink::kUsb) {
            m_sim = &AddUsbDevice().Processor();
        } else {
            ASSERT_TRUE(m_server.Start(0));
            CSettingsStore::Default().SetString(CQE305View::NetworkKey().GetString(), "Address", "127.0.0.1");
            CSettingsStore::Default().SetNumber(CQE305View::NetworkKey().GetString(), "Port",
                                                static_cast<DWORD>(m_server.Port()));
            m_sim = &m_tcpSim;
        }
        Start();
        ASSERT_TRUE(PumpUntil([&] { return InStep(); }, 60000));
        ASSERT_TRUE(Settled());
        // The first edit after connecting also makes the live preset the
        // default one ("Custom", number 0) on the processor; that is the
        // change scan's name check, not the edit's, and is done here.
        FramesOf([&] { TypeInto(Out().FreqField(9), "12500"); });
    }

    static bool IsPoll(const ds::SSimFrame& f)
    {
        return f.command != kFrameCmdWrite && f.block == kBlockSystem && f.item == kSysItemStatus;
    }
    // The link has nothing more to send: the queue is empty and two status
    // polls (each the change scan's answer when nothing is pending) came
    // after the last frame of another kind, with the window's notices
    // handled in between.
    bool Settled()
    {
        return PumpUntil(
            [&] {
                if (QueueCount() != 0)
                    return false;
                const auto log = m_sim->Log();
                int polls = 0;
                for (auto r = log.rbegin(); r != log.rend() && IsPoll(r->frame); ++r)
                    ++polls;
                return polls >= 2;
            },
            60000);
    }
    // One frame as "block/channel-or-item/group: payload" with the preset
    // when it is not the live one.
    static std::string Describe(const ds::SSimFrame& f)
    {
        std::string s = f.command == kFrameCmdWrite ? "" : "read ";
        char head[48];
        std::snprintf(head, sizeof head, "%d/%d/%d", f.block, f.item, f.group);
        s += head;
        if (f.preset != 0)
            s += " preset " + std::to_string(f.preset);
        s += ":";
        for (BYTE b : f.payload) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", b);
            s += hex;
        }
        return s;
    }
    // The frames the processor took for one edit, polls left out.
    std::vector<std::string> FramesOf(const std::function<void()>& edit)
    {
        m_sim->ClearLog();
        edit();
        ui.RunUntilIdle();
        EXPECT_TRUE(Settled());
        // Keeps the next edit's clicks apart from these by more than a
        // double click; a frame sent late is still counted here.
        PumpUntil([] { return false; }, 1000);
        std::vector<std::string> frames;
        for (const auto& r : m_sim->Log())
            if (!IsPoll(r.frame))
                frames.push_back(Describe(r.frame));
        return frames;
    }

    COutputDlg& Out() { return *view->m_pageOutput; }
    CInPutDlg& In() { return *view->m_pageInput; }
    CLevel_Delay_Dlg& Lvl() { return *view->m_pageLevel; }
    void TypeInto(CWnd& field, const char* text)
    {
        field.SetFocus();
        field.SendMessage(EM_SETSEL, 0, -1);
        ui.Type(&field, text);
        ui.Key(&field, VK_RETURN);
    }
    // One press on a spin's up or down arrow. The pages keep their spins
    // hidden, so the press goes to the spin itself, not through the screen.
    static void StepSpin(CWnd& spin, bool up)
    {
        CRect rc;
        spin.GetClientRect(&rc);
        const LPARAM at = MAKELPARAM(1, up ? 1 : rc.bottom - 2);
        spin.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        spin.SendMessage(WM_LBUTTONUP, 0, at);
    }
    // One key step of a fader that has the focus.
    void StepFader(CWnd& fader, UINT key)
    {
        fader.SetFocus();
        ui.Key(&fader, key);
    }
    void ClickOn(CWnd& w)
    {
        CRect rc;
        w.GetClientRect(&rc);
        ui.Click(&w, rc.CenterPoint());
    }

    void TearDown() override
    {
        EditorTest::TearDown();
        m_server.Stop();
    }

    ds::CSimProcessor* m_sim = nullptr;
    ds::CSimProcessor m_tcpSim;
    ds::CSimTcpServerThread m_server{m_tcpSim};
};

// Each edit, in the order a user might make them on the three pages, and
// the frames it must send: one where the page's sender gives one; several
// only where the change scan's own steps give them, named in "why".
TEST_P(EditFramesTest, EachEditSendsTheFramesItsSenderGives)
{
    // A frequency that moves by more than an octave goes out one octave a
    // frame (the filter's device-frequency step), then once more from the
    // scan call that finds it arrived and clears the filter.
    const char* const kOctaves = "an octave a frame, then the frame that clears the filter";
    const struct {
        const char* what;
        std::function<void()> edit;
        std::vector<std::string> frames;
        const char* why;  // why more than one
    } edits[] = {
        // Output page, output 1 (front left, full range).
        {"band 6 frequency typed, within an octave", [&] { TypeInto(Out().FreqField(5), "1250"); },
         {"4/0/5: E2 04 58 02 34 00 00 00"}, ""},
        {"band 3 frequency typed, over two octaves", [&] { TypeInto(Out().FreqField(2), "600"); },
         {"4/0/2: FA 00 58 02 34 00 00 00", "4/0/2: F4 01 58 02 34 00 00 00", "4/0/2: 58 02 58 02 34 00 00 00",
          "4/0/2: 58 02 58 02 34 00 00 00"},
         kOctaves},
        {"band 7 frequency typed, exactly an octave up", [&] { TypeInto(Out().FreqField(6), "4000"); },
         {"4/0/6: A0 0F 58 02 34 00 00 00", "4/0/6: A0 0F 58 02 34 00 00 00"},
         "a doubling is an octave step of the scan, then the frame that clears the filter"},
        {"band 4 fader one step up", [&] { StepFader(Out().Fader(3), VK_UP); },
         {"4/0/3: FA 00 59 02 34 00 00 00"}, ""},
        {"band 5 Q spin one step up", [&] { StepSpin(Out().QSpin(4), true); }, {"4/0/4: F4 01 58 02 35 00 00 00"}, ""},
        {"band 5 gain typed", [&] { TypeInto(Out().GainField(4), "3.5"); }, {"4/0/4: F4 01 7B 02 35 00 00 00"}, ""},
        {"high-pass typed", [&] { TypeInto(Out().HpfField(), "200"); },
         {"4/0/32: 28 00 00 01 20 4E 00 01", "4/0/32: 50 00 00 01 20 4E 00 01", "4/0/32: A0 00 00 01 20 4E 00 01",
          "4/0/32: C8 00 00 01 20 4E 00 01", "4/0/32: C8 00 00 01 20 4E 00 01"},
         kOctaves},
        {"high-pass on key: off, parked at 20 Hz", [&] { ClickOn(Out().HpfOnButton()); },
         {"4/0/32: 64 00 00 01 20 4E 00 01", "4/0/32: 32 00 00 01 20 4E 00 01", "4/0/32: 19 00 00 01 20 4E 00 01",
          "4/0/32: 14 00 00 01 20 4E 00 01", "4/0/32: 14 00 00 01 20 4E 00 01"},
         kOctaves},
        {"high-pass on key: on, back at 200 Hz", [&] { ClickOn(Out().HpfOnButton()); },
         {"4/0/32: 28 00 00 01 20 4E 00 01", "4/0/32: 50 00 00 01 20 4E 00 01", "4/0/32: A0 00 00 01 20 4E 00 01",
          "4/0/32: C8 00 00 01 20 4E 00 01", "4/0/32: C8 00 00 01 20 4E 00 01"},
         kOctaves},
        {"low-pass typed", [&] { TypeInto(Out().LpfField(), "8000"); },
         {"4/0/32: C8 00 00 01 10 27 00 01", "4/0/32: C8 00 00 01 40 1F 00 01", "4/0/32: C8 00 00 01 40 1F 00 01"},
         kOctaves},
        {"low-pass spin one step up", [&] { StepSpin(Out().LpfSpin(), true); },
         {"4/0/32: C8 00 00 01 41 1F 00 01"}, ""},
        {"low-pass spin one step down", [&] { StepSpin(Out().LpfSpin(), false); },
         {"4/0/32: C8 00 00 01 40 1F 00 01", "4/0/32: C8 00 00 01 40 1F 00 01"},
         "a crossover moved down follows only in the scan's step, then the frame that clears the filter"},
        {"front left delay spin one step up", [&] { StepSpin(Out().DelaySpin(1), true); },
         {"4/0/31: 01 00 58 02 01 00 00 06"}, ""},
        {"output 2 strip gain typed", [&] { TypeInto(Out().Strip(1).GetGainField(), "-6"); },
         {"4/1/31: 01 00 1D 02 00 00 00 0C"}, ""},
        // Music input page, music input 2 (the one the processor selects).
        {"source AUX1 from the source list",
         [&] { In().SendMessage(WM_COMMAND, CInPutDlg::kSourceCommandFirst + 3, 0); },
         {"9/2/0: 01 00 03 00 03 00 00 02"}, ""},
        {"to the music input page", [&] { view->ShowPage(0, TRUE); }, {}, ""},
        {"band 3 frequency typed, over an octave", [&] { TypeInto(In().FreqField(2), "200"); },
         {"3/1/2: 6A 00 58 02 34 00 00 00", "3/1/2: C8 00 58 02 34 00 00 00", "3/1/2: C8 00 58 02 34 00 00 00"},
         kOctaves},
        {"band 4 fader one step down", [&] { StepFader(In().Fader(3), VK_DOWN); },
         {"3/1/3: 57 00 57 02 34 00 00 00"}, ""},
        {"band 5 gain typed", [&] { TypeInto(In().GainField(4), "-2"); }, {"3/1/4: 8F 00 44 02 34 00 00 00"}, ""},
        {"band 6 Q spin one step up", [&] { StepSpin(In().QSpin(5), true); }, {"3/1/5: EB 00 58 02 35 00 00 00"}, ""},
        // Level and delay page.
        {"to the level page", [&] { view->ShowPage(2, TRUE); }, {}, ""},
        {"output 4 fader one step down", [&] { StepFader(Lvl().OutputFader(3), VK_DOWN); },
         {"4/3/31: 01 00 57 02 00 00 00 12"}, ""},
        {"output 5 level spin one step down", [&] { StepSpin(Lvl().OutputSpin(4), false); },
         {"4/4/31: 01 00 57 02 00 00 00 16"}, ""},
        {"music 2 level typed", [&] { TypeInto(Lvl().MusicField(1), "-10"); }, {"3/1/31: 00 00 01 01 00 00 F4 01"}, ""},
        {"master fader one step up", [&] { StepFader(Lvl().MasterFader(), VK_UP); },
         {"9/5/0: 3D 00 00 00 00 00 01 00"}, ""},
        {"output 3 mute key", [&] { ClickOn(Lvl().MuteButton(2)); }, {"4/2/31: 00 00 58 02 00 00 00 0F"}, ""},
        {"front left delay spin one step up", [&] { StepSpin(Lvl().DelaySpin(1), true); },
         {"4/0/31: 01 00 58 02 02 00 00 06"}, ""},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        const std::vector<std::string> frames = FramesOf(e.edit);
        EXPECT_THAT(frames, ElementsAreArray(e.frames)) << e.why;
        EXPECT_EQ(frames.size() > 1, *e.why != '\0') << "several frames, and only then, say why";
    }
}

// Connected to a processor as it leaves the factory, the pages show what it
// holds: every output on at 0 dB with its role (outputs 7 and 8 have none),
// full-range crossovers and bands spread over the range.
TEST_P(EditFramesTest, AProcessorFromTheFactoryShowsOutputsOnCrossoversBandsAndLevels)
{
    const auto text = [](CWnd& w) {
        CString t;
        w.GetWindowText(t);
        return std::string(t.GetString());
    };
    const char* const roles[] = {"FL-Full",     "FR-Full",     "RL-Full", "RR-Full",
                                 "L-Subwoofer", "R-Subwoofer", "NULL",    "NULL"};
    for (int o = 0; o < kOutputChannelCount; ++o) {
        SCOPED_TRACE(o);
        EXPECT_TRUE(Out().Strip(o).GetOnButton().GetSelected());
        EXPECT_EQ(text(Out().Strip(o).GetGainField()), "0dB");
        EXPECT_EQ(text(Out().Strip(o).GetRoleButton()), roles[o]);
    }
    EXPECT_EQ(text(Out().HpfField()), "20Hz");
    EXPECT_EQ(text(Out().LpfField()), "20000Hz");
    const char* const bands[] = {"31", "65", "125", "250", "500", "1000", "2000", "4000", "8000", "12500"};
    for (int n = 0; n < 10; ++n) {
        EXPECT_EQ(text(Out().FreqField(n)), bands[n]) << n;
        EXPECT_EQ(text(Out().QField(n)), "2.515") << n;
        EXPECT_EQ(text(Out().GainField(n)), "0.0") << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, EditFramesTest, ::testing::Values(EFramesLink::kUsb, EFramesLink::kTcp),
                         [](const ::testing::TestParamInfo<EFramesLink>& info) {
                             return info.param == EFramesLink::kUsb ? std::string("Usb") : std::string("Tcp");
                         });

}  // namespace
