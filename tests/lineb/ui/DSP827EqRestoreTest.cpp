// "DSP827"'s equaliser page over a processor whose output band records are
// zeroed (as a processor never set up holds them: every band gain reads
// far below the field's -20 dB): connecting, bypassing all and restoring,
// and a band's own bypass key turned off again show the bands' gains held
// to the field's range without a box; only a value outside the range that
// reaches a field otherwise still says so.
#include <algorithm>
#include <string>
#include <vector>

#include "DSP827LinkedFixture.h"
#include "lineb/ui/OutputDlg.h"
#include "model/Filter.h"

namespace {

// The band groups of an output record: 31 groups of 8 bytes, first.
constexpr int kBandBytes = lineb::COutputDlg::kBands * 8;

class DSP827EqRestoreTest : public DSP827LinkedFixture {
protected:
    DSP827EqRestoreTest() : DSP827LinkedFixture("/dev/hidraw-dsp827-eq-restore") {}

    void SetUp() override
    {
        DSP827LinkedFixture::SetUp();
        auto lock = m_device.Processor().Lock();
        for (int o = 0; o < lineb::kOutputCount; ++o) {
            auto record = m_device.Processor().Image().Block(0, lineb::kBlockOutput, o);
            std::fill_n(record.begin(), kBandBytes, BYTE(0));
        }
    }

    lineb::COutputDlg& Page() { return *view->GetOutputPage(); }
    std::vector<std::string> PosErrors() const
    {
        std::vector<std::string> errors;
        for (const SDSP827Box& b : boxes)
            if (b.text.find("Set Pos Error!") != std::string::npos)
                errors.push_back(b.text);
        return errors;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const SDSP827Box& b : boxes)
            texts.push_back(b.text);
        return texts;
    }
    static std::string Text(CWnd& w)
    {
        CString s;
        w.GetWindowText(s);
        return s.GetString();
    }
};

TEST_F(DSP827EqRestoreTest, BypassThenRestoreOfZeroedBandsShowsThemAtTheRangeWithoutABox)
{
    Connect();
    view->SelectOutput(0);
    ui.RunUntilIdle();
    EXPECT_LT(Out(0)->GetBand(4)->GetGainPos(), 0) << "the zeroed record reads below the field's range";
    EXPECT_EQ(Text(Page().GainEdit(4)), "-20.0");
    // Its fader's knob sits at the bottom of the channel, not past it.
    EXPECT_EQ(Page().Fader(4).GetPos(), Page().Fader(4).GetRangeMax());
    EXPECT_TRUE(boxes.empty());

    // The form's ByPass key, then again to restore; both questions answered OK.
    Command(2299);
    ui.RunUntilIdle();
    EXPECT_EQ(Text(Page().GainEdit(4)), "0.0");
    Command(2299);
    ui.RunUntilIdle();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Whether ByPass All EQ?", "Whether Restore All EQ?"}));
    for (int i = 0; i < lineb::COutputDlg::kBands; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(Out(0)->GetBand(i)->IsBypassed());
        EXPECT_EQ(Text(Page().GainEdit(i)), "-20.0");
        EXPECT_EQ(Page().GainSpin(i).GetPos(), 0);
        EXPECT_EQ(Page().Fader(i).GetPos(), Page().Fader(i).GetRangeMax());
        EXPECT_FALSE(Page().BypassButton(i).GetState());
    }
}

TEST_F(DSP827EqRestoreTest, ABandsBypassKeyTurnedOffShowsItsZeroedGainWithoutABox)
{
    Connect();
    view->SelectOutput(2);
    ui.RunUntilIdle();
    const UINT key = static_cast<UINT>(Page().BypassButton(6).GetDlgCtrlID());
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "bypassed" : "back in use");
        Page().SendMessage(WM_COMMAND, MAKEWPARAM(key, BN_CLICKED), 0);
        ui.RunUntilIdle();
        EXPECT_EQ(Out(2)->GetBand(6)->IsBypassed() != 0, on);
        EXPECT_EQ(Page().BypassButton(6).GetState() != 0, on);
        EXPECT_EQ(Text(Page().GainEdit(6)), on ? "0.0" : "-20.0");
    }
    EXPECT_TRUE(boxes.empty()) << PosErrors().size() << " boxes";

    // Outside the program's own re-shows a value out of the range still says so.
    Page().GainSpin(6).SetPos(-399);
    EXPECT_EQ(PosErrors(), (std::vector<std::string>{"5006ID:Set Pos Error!"}));
    EXPECT_EQ(Text(Page().GainEdit(6)), "-20.0");
}

}  // namespace
