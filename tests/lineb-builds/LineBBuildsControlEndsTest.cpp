// "DSP827A" and "DSP827A2" (their master reaching +6 dB, their faders set in
// other margins): every fader of the form and its output equaliser page
// pushed past both ends by a drag, the wheel and keys holds at its end
// without a box, its field, its spin and the model agreeing; every spin of
// the form and page stays at either end under its field's keys and the
// wheel.
#include <functional>
#include <string>
#include <vector>

#include "DSP827A2Fixture.h"
#include "lineb-builds/DSP827ABuild.h"
#include "lineb/KTV_Data.h"
#include "lineb/ui/OutputDlg.h"
#include "model/Filter.h"
#include "model/UiLanguage.h"
#include "support/BoxCapture.h"
#include "support/ControlEnds.h"

namespace {

using controlends::EEnd;
using controlends::EWay;

class LineBBuildsControlEndsTest : public DSP827A2Fixture {
protected:
    // Also covers a test left early by a failed ASSERT, which skips the StopForm() at the end of
    // its loop.
    void TearDown() override { StopForm(); }

    static std::string Text(CWnd& w)
    {
        CString s;
        w.GetWindowText(s);
        return s.GetString();
    }

    // Collects the text of message boxes, so an empty list shows that no push past an end raised
    // one.
    CBoxCapture boxes;
};

TEST_F(LineBBuildsControlEndsTest, EveryFaderAndSpinHoldsAtItsEnds)
{
    const struct {
        const char* name;
        const lineb::SLineBBuild& build;
    } builds[] = {{"DSP827A", lineb::DSP827ABuild()}, {"DSP827A2", lineb::DSP827A2Build()}};
    for (const auto& b : builds) {
        SCOPED_TRACE(b.name);
        // Set before the form is made, so that both builds are walked in the same language.
        SetChineseUi(false);
        lineb::CDSP827View* view = StartForm(b.build);
        ASSERT_NE(view, nullptr);
        lineb::CKTV_Data* model = view->GetDSP827Doc()->GetModel();
        lineb::COutputDlg* page = view->GetOutputPage();
        ASSERT_NE(page, nullptr);
        lineb::CStripsPanel& strips = view->Strips();
        // Each fader: its field, spin, the model's value and the texts at
        // its bottom and top.
        struct SRow {
            CBitmapSlider* fader;
            CNumEdit* field;
            CNumSpin* spin;
            std::function<int()> model;
            std::string low, high;
        };
        std::vector<SRow> rows;
        // The equaliser page shows the selected output, so the bands compared with its faders must
        // come from that same channel.
        const int output = lineb::g_selectedOutput;
        for (int i = 0; i < lineb::COutputDlg::kBands; ++i) {
            CFilter* band = model->GetOutputChannel(output)->GetBand(i);
            rows.push_back({&page->Fader(i), &page->GainEdit(i), &page->GainSpin(i),
                            [band] { return band->GetGainPos(); }, "-20.0", "20.0"});
        }
        // The lambdas hold n by value: they are called after this loop has ended, when a reference
        // to n would dangle.
        for (int n = 0; n < lineb::kOutputCount; ++n)
            rows.push_back({&strips.m_sliderVolume[n], &strips.m_editVolume[n], &strips.m_spinVolume[n],
                            [model, n] { return model->GetOutputChannel(n)->GetGain(); }, "OFF", "0dB"});
        // The master fader is matched against the gain of music channel 0, not against an output.
        rows.push_back({&strips.m_sliderMaster, &strips.m_editMaster, &strips.m_spinMaster,
                        [model] { return model->GetMusicChannel(0)->GetGain(); }, "OFF", "6dB"});
        // Guards the table: the rows are kBands + kOutputCount + 1, and a fader added to the form
        // without a row here makes the counts differ.
        EXPECT_EQ(rows.size(), controlends::ControlsIn<CBitmapSlider>(view).size());
        for (EEnd end : {EEnd::kLow, EEnd::kHigh}) {
            for (EWay way : {EWay::kDrag, EWay::kWheel, EWay::kKeys}) {
                SCOPED_TRACE(std::string(controlends::Name(end)) + " " + controlends::Name(way));
                for (const SRow& r : rows) {
                    SCOPED_TRACE("fader " + std::to_string(r.fader->GetDlgCtrlID()));
                    controlends::PushFaderPast(ui, *r.fader, end, way);
                    // The end is read from the fader's own range, so one check serves differing
                    // scales. DSP827A's master pushed past its top must give 66 in fader, spin and
                    // model, and "6dB" in the field; an output's fader gives 60 and "0dB".
                    const int code = end == EEnd::kHigh ? r.fader->GetRangeMax() : r.fader->GetRangeMin();
                    EXPECT_EQ(r.fader->GetInvertedPos(), code);
                    EXPECT_EQ(r.spin->GetPos(), code);
                    EXPECT_EQ(r.model(), code);
                    EXPECT_EQ(Text(*r.field), end == EEnd::kHigh ? r.high : r.low);
                }
            }
        }
        // Checked and cleared here, so that a box raised by a fader is not counted again with the
        // spins.
        EXPECT_EQ(boxes.texts, std::vector<std::string>{});
        boxes.Clear();

        int pushed = 0;
        for (CNumSpin* spin : controlends::ControlsIn<CNumSpin>(view)) {
            // The keys go to the spin's field, so a spin is passed over when its buddy is no
            // CNumEdit, is hidden or is disabled.
            auto* field = dynamic_cast<CNumEdit*>(spin->GetBuddy());
            if (!field || !field->IsWindowVisible() || !field->IsWindowEnabled())
                continue;
            SCOPED_TRACE("spin " + std::to_string(spin->GetDlgCtrlID()));
            for (EEnd end : {EEnd::kHigh, EEnd::kLow}) {
                SCOPED_TRACE(controlends::Name(end));
                controlends::SetSpinAt(ui, *spin, end);
                // Taken once the spin is at its end and before any push. Keys and wheel are both
                // compared with this one state, so a small shift left by the first is not accepted
                // as the second's starting point.
                const controlends::SSpinShown atEnd = controlends::ShownBy(*spin);
                for (EWay way : {EWay::kKeys, EWay::kWheel}) {
                    SCOPED_TRACE(controlends::Name(way));
                    controlends::PushSpinPast(ui, *spin, end, way);
                    EXPECT_EQ(controlends::ShownBy(*spin), atEnd);
                }
            }
            ++pushed;
        }
        // Without this floor the test would pass even if the conditions above skipped every spin;
        // at least 31 must have been pushed.
        EXPECT_GT(pushed, 30);
        EXPECT_EQ(boxes.texts, std::vector<std::string>{});
        boxes.Clear();
        // The form must be gone before the next turn starts one for another build.
        StopForm();
    }
}

}  // namespace
