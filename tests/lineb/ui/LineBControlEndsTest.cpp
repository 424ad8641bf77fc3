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
#include "lineb/ui/DelayDlg.h"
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

    // Every spin of dlg at both ends, pushed by keys, the wheel and, where
    // it shows, its own arrow held: each stays at the end it was set to.
    // Returns the number of spins pushed.
    int PushEverySpinOf(CWnd& dlg)
    {
        int pushed = 0;
        for (CNumSpin* spin : controlends::ControlsIn<CNumSpin>(&dlg)) {
            SCOPED_TRACE("spin " + std::to_string(spin->GetDlgCtrlID()));
            auto* field = dynamic_cast<CNumEdit*>(spin->GetBuddy());
            if (!field || !field->IsWindowVisible() || !field->IsWindowEnabled())
                continue;
            for (EEnd end : {EEnd::kHigh, EEnd::kLow}) {
                SCOPED_TRACE(controlends::Name(end));
                controlends::SetSpinAt(ui, *spin, end);
                const controlends::SSpinShown atEnd = controlends::ShownBy(*spin);
                for (EWay way : {EWay::kKeys, EWay::kWheel, EWay::kArrow}) {
                    SCOPED_TRACE(controlends::Name(way));
                    const int away = controlends::PushSpinPast(ui, *spin, end, way);
                    if (way != EWay::kWheel && spin->IsWindowVisible()) {
                        EXPECT_NE(away, atEnd.pos);
                    }
                    EXPECT_EQ(controlends::ShownBy(*spin), atEnd);
                }
            }
            ++pushed;
        }
        return pushed;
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

// Every spin of the form and its page (output 2 in the parametric mode, its
// fields open), set to each end of its range as its own step sets it, then
// given Up or Down in its field and the wheel over it toward that end: the
// spin, its field's code and text stay, no box comes up, and the model and
// the processor hold what the band's, volume's and master's spins show.
TEST_F(LineBControlEndsTest, EverySpinHoldsAtItsEndsByKeysAndTheWheelAndTheProcessorAgrees)
{
    Out(kOutput)->SetGeqMode(0);
    Select(kOutput);
    struct SKnown {
        std::string name;
        std::function<int()> model;
        std::function<int()> processor;  // null: the model only
    };
    std::map<CNumSpin*, SKnown> known;
    for (int i = 0; i < lineb::COutputDlg::kBands; ++i) {
        CFilter* band = Out(kOutput)->GetBand(i);
        const std::string n = std::to_string(i);
        known[&page->FreqSpin(i)] = {"band frequency " + n, [band] { return band->GetFreq(); }, nullptr};
        known[&page->QSpin(i)] = {"band Q " + n, [band] { return band->GetBandwidthIndex(); },
                                  [this, i] { return ProcessorWord(lineb::kBlockOutput, kOutput, i * 8 + 4); }};
        known[&page->GainSpin(i)] = {"band gain " + n, [band] { return band->GetGainPos(); },
                                     [this, i] { return ProcessorWord(lineb::kBlockOutput, kOutput, i * 8 + 2) - 400; }};
    }
    lineb::CStripsPanel& strips = view->Strips();
    for (int n = 0; n < lineb::kOutputCount; ++n)
        known[&strips.m_spinVolume[n]] = {
            "volume " + std::to_string(n), [this, n] { return Out(n)->GetGain(); },
            [this, n] { return ProcessorWord(lineb::kBlockOutput, n, lineb::kOutputLevelGroup * 8 + 2); }};
    known[&strips.m_spinMaster] = {"master", [this] { return model->GetMusicChannel(0)->GetGain(); }, [this] {
                                       return ProcessorWord(lineb::kBlockMusic, lineb::kMusicChannel,
                                                            lineb::kInputLevelGroup * 8 + lineb::kInputLevelGain);
                                   }};

    const std::vector<CNumSpin*> spins = controlends::ControlsIn<CNumSpin>(view);
    ASSERT_GE(spins.size(), known.size());
    int pushed = 0;
    for (EEnd end : {EEnd::kHigh, EEnd::kLow}) {
        SCOPED_TRACE(controlends::Name(end));
        for (CNumSpin* spin : spins) {
            auto* field = dynamic_cast<CNumEdit*>(spin->GetBuddy());
            ASSERT_NE(field, nullptr) << "spin " << spin->GetDlgCtrlID();
            const auto k = known.find(spin);
            SCOPED_TRACE(k != known.end() ? k->second.name : "spin " + std::to_string(spin->GetDlgCtrlID()));
            if (!field->IsWindowVisible() || !field->IsWindowEnabled())
                continue;
            controlends::SetSpinAt(ui, *spin, end);
            const controlends::SSpinShown atEnd = controlends::ShownBy(*spin);
            for (EWay way : {EWay::kKeys, EWay::kWheel}) {
                SCOPED_TRACE(controlends::Name(way));
                const int away = controlends::PushSpinPast(ui, *spin, end, way);
                // Keys step every spin here away from its range's end (one
                // its partner holds back, the other crossover frequency,
                // may stand short of it); the wheel none.
                if (way == EWay::kKeys && atEnd.pos == controlends::SpinCodeAt(*spin, end)) {
                    EXPECT_NE(away, atEnd.pos);
                } else if (way == EWay::kWheel) {
                    EXPECT_EQ(away, atEnd.pos);
                }
                EXPECT_EQ(controlends::ShownBy(*spin), atEnd);
                if (k != known.end()) {
                    EXPECT_EQ(k->second.model(), atEnd.pos);
                }
            }
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
            boxes.clear();
            ++pushed;
        }
        for (const auto& entry : known) {
            const SKnown& k = entry.second;
            if (!k.processor)
                continue;
            EXPECT_TRUE(testsupport::PumpUntil([&] { return k.processor() == k.model(); }, 20000))
                << k.name << ": the processor holds " << k.processor() << ", the model " << k.model();
        }
    }
    // Every band's three, the lower block's five, the strips' seven, the
    // crossover's two and the six delays, at both ends.
    EXPECT_EQ(pushed, 2 * (3 * lineb::COutputDlg::kBands + 5 + 7 + 2 + 6));
}

// The delay manager's six spins (five shown beside their fields), in its
// modal loop. (The System dialog's limiter spins are never shown.)
TEST_F(LineBControlEndsTest, TheDelayManagersSpinsHoldAtTheirEnds)
{
    int pushed = 0;
    ui.WhenActive<lineb::CDelayDlg>([&](lineb::CDelayDlg& dlg) {
        pushed = PushEverySpinOf(dlg);
        dlg.UpdateWindow();
        QDir().mkpath(SCREENSHOT_DIR);
        CUiHarness::SavePng(&dlg, SCREENSHOT_DIR "/lineb_delay_manager_at_the_ends.png");
        dlg.EndDialog(IDCANCEL);
    });
    Command(2246);
    EXPECT_EQ(pushed, 6);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
}

}  // namespace
