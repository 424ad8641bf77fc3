// "DSP827"'s faders and spins pushed past both ends of their ranges on the
// form and its output equaliser page, connected to the simulated processor:
// a drag far beyond the track, the wheel and the keys hold every fader at
// its end without a box, and its field, its spin, the model the graph draws
// and what the processor took then agree; a spin's keys and the wheel over
// its field leave it at its end, unchanged, without a box.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QDir>

#include "DSP827PageFixture.h"
#include "lineb/ChannelTables.h"
#include "model/Filter.h"
#include "support/ControlEnds.h"

namespace {

using controlends::EEnd;
using controlends::EWay;

// A fader and what shows its value: its field and spin, the model, the
// graph's label of it (where the graph shows one) and the processor's word.
struct SFaderRow {
    std::string name;
    CBitmapSlider* fader;
    CNumEdit* field;
    CNumSpin* spin;
    std::function<int()> model;
    std::function<std::string()> graph;
    std::function<int()> processor;
    std::string lowText, highText;
};

class LineBControlEndsTest : public DSP827PageFixture {
protected:
    LineBControlEndsTest() : DSP827PageFixture("/dev/hidraw-dsp827-ends") {}

    void SetUp() override
    {
        DSP827PageFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(Connect());
        ASSERT_TRUE(Settle());
        Select(kOutput);
    }

    static std::string Text(CWnd& w)
    {
        CString s;
        w.GetWindowText(s);
        return s.GetString();
    }
    // A word of the processor's live program.
    int ProcessorWord(int block, int channel, int byte) const
    {
        auto lock = m_device.Processor().Lock();
        const auto b = m_device.Processor().Image().Block(0, block, channel);
        return static_cast<SHORT>(b[static_cast<std::size_t>(byte)] | (b[static_cast<std::size_t>(byte) + 1] << 8));
    }

    std::vector<SFaderRow> Faders()
    {
        std::vector<SFaderRow> rows;
        for (int i = 0; i < lineb::COutputDlg::kBands; ++i) {
            CFilter* band = Out(kOutput)->GetBand(i);
            rows.push_back({"band fader " + std::to_string(i), &page->Fader(i), &page->GainEdit(i), &page->GainSpin(i),
                            [band] { return band->GetGainPos(); },
                            [band] {
                                CString s;
                                s.Format("%.1f", band->GetGain());
                                return std::string(s.GetString());
                            },
                            [this, i] { return ProcessorWord(lineb::kBlockOutput, kOutput, i * 8 + 2) - 400; },
                            "-20.0", "20.0"});
        }
        lineb::CStripsPanel& strips = view->Strips();
        for (int n = 0; n < lineb::kOutputCount; ++n)
            rows.push_back({"volume fader " + std::to_string(n), &strips.m_sliderVolume[n], &strips.m_editVolume[n],
                            &strips.m_spinVolume[n], [this, n] { return Out(n)->GetGain(); }, nullptr,
                            [this, n] { return ProcessorWord(lineb::kBlockOutput, n, lineb::kOutputLevelGroup * 8 + 2); },
                            "OFF", "0dB"});
        rows.push_back({"master fader", &strips.m_sliderMaster, &strips.m_editMaster, &strips.m_spinMaster,
                        [this] { return model->GetMusicChannel(0)->GetGain(); }, nullptr,
                        [this] {
                            return ProcessorWord(lineb::kBlockMusic, lineb::kMusicChannel,
                                                 lineb::kInputLevelGroup * 8 + lineb::kInputLevelGain);
                        },
                        "OFF", "0dB"});
        return rows;
    }

    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const SDSP827Box& b : boxes)
            texts.push_back(b.text);
        return texts;
    }

    static constexpr int kOutput = 2;
};

TEST_F(LineBControlEndsTest, EveryFaderHoldsAtItsEndsByDragWheelAndKeysAndItsFieldGraphAndProcessorAgree)
{
    const std::vector<SFaderRow> rows = Faders();
    // The rows are every fader of the form and its page.
    for (CBitmapSlider* f : controlends::ControlsIn<CBitmapSlider>(view)) {
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [f](const SFaderRow& r) { return r.fader == f; }))
            << "fader " << f->GetDlgCtrlID() << " has no row";
    }
    for (EEnd end : {EEnd::kLow, EEnd::kHigh}) {
        for (EWay way : {EWay::kDrag, EWay::kWheel, EWay::kKeys}) {
            SCOPED_TRACE(std::string(controlends::Name(end)) + " " + controlends::Name(way));
            for (const SFaderRow& r : rows) {
                SCOPED_TRACE(r.name);
                controlends::PushFaderPast(ui, *r.fader, end, way);
                const int code = end == EEnd::kHigh ? r.fader->GetRangeMax() : r.fader->GetRangeMin();
                EXPECT_EQ(r.fader->GetPos(), controlends::FaderPosAt(*r.fader, end));
                EXPECT_EQ(r.fader->GetInvertedPos(), code);
                EXPECT_EQ(r.spin->GetPos(), code);
                EXPECT_EQ(Text(*r.field), end == EEnd::kHigh ? r.highText : r.lowText);
                EXPECT_EQ(r.model(), code);
                if (r.graph) {
                    EXPECT_EQ(r.graph(), Text(*r.field));
                }
                EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
                boxes.clear();
            }
            // What the processor took, once the link has sent it.
            for (const SFaderRow& r : rows) {
                EXPECT_TRUE(testsupport::PumpUntil([&] { return r.processor() == r.model(); }, 20000))
                    << r.name << ": the processor holds " << r.processor() << ", the model " << r.model();
            }
        }
    }
    view->Invalidate();
    ui.RunUntilIdle();
    QDir().mkpath(SCREENSHOT_DIR);
    EXPECT_TRUE(CUiHarness::SavePng(view, SCREENSHOT_DIR "/dsp827_faders_past_their_tops.png"));
}

}  // namespace
