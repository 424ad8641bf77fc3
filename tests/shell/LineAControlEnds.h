#pragma once
// A line-A editor's faders and spins pushed past both ends of their ranges
// on each of its pages, linked to the simulated processor on a fake USB
// device (see support/ControlEnds.h for the pushes). For every fader shown:
// it holds at the end, no box comes up, its field (the one it highlights)
// shows that value and the field's spin holds it, the equaliser band it
// draws (for a band fader) holds it as the graph shows it, and, once the
// link has sent everything, the processor holds the editor's image. For
// every spin whose field shows: set at an end, it stays there under the
// field's keys and the wheel.
#include <functional>
#include <string>
#include <vector>

#include <QDir>

#include "controls/BitmapSlider.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/Music_InData.h"
#include "model/PresetImage.h"
#include "pages/InPutDlg.h"
#include "pages/OutputDlg.h"
#include "support/BoxCapture.h"
#include "support/ControlEnds.h"
#include "support/PumpUntil.h"
#include "support/SimImageMatch.h"
#include "tools/dspsim/SimHidDevice.h"

template <class TBase>
class TLineAControlEndsTest : public TBase {
protected:
    using EEnd = controlends::EEnd;
    using EWay = controlends::EWay;

    // Started linked to a processor with the editor's identity, read back.
    void StartLinked(const char* identity)
    {
        dspsim::CSimHidDevice& device = this->AddUsbDevice();
        device.Processor().Image().SetVersionText(identity);
        m_sim = &device.Processor();
        this->Start();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return this->InStep(); }, 30000));
        this->ui.RunUntilIdle();
    }

    static std::string Text(CWnd& w)
    {
        CString s;
        w.GetWindowText(s);
        return s.GetString();
    }
    // The field that highlights with the fader, among root's descendants.
    static CNumEdit* FieldOf(CWnd* root, CBitmapSlider* fader)
    {
        for (CNumEdit* e : controlends::ControlsIn<CNumEdit>(root))
            if (e->GetBuddySlider() == fader)
                return e;
        return nullptr;
    }
    // The equaliser band the fader draws, if any.
    CFilter* BandOf(CBitmapSlider* fader) const
    {
        CKTV_Data* model = this->view->GetModel();
        if (!model)
            return nullptr;
        CModelLock lock;
        const auto find = [fader](auto* channel) -> CFilter* {
            for (int i = 0; channel && i < channel->GetBandCount(); ++i)
                if (CFilter* f = channel->GetBand(i); f && f->GetSlider() == static_cast<CFilterSlider*>(fader))
                    return f;
            return nullptr;
        };
        for (int c = 0; c < kMusicChannelCount; ++c)
            if (CFilter* f = find(model->GetMusicChannel(c)))
                return f;
        for (int c = 0; c < kOutputChannelCount; ++c)
            if (CFilter* f = find(model->GetOutputChannel(c)))
                return f;
        return nullptr;
    }
    // The live preset's music and output blocks and the master block, in
    // the editor's image and in the processor.
    bool ProcessorHoldsTheImage() const
    {
        CModelLock model;
        auto lock = m_sim->Lock();
        const dspsim::CSimImage& sim = m_sim->Image();
        for (int c = 0; c < kMusicChannelCount; ++c)
            if (std::memcmp(g_currentPreset.music[c], sim.Block(0, kBlockMusic, c).data(), kMusicBlockSize) != 0)
                return false;
        for (int c = 0; c < kOutputChannelCount; ++c)
            if (std::memcmp(g_currentPreset.output[c], sim.Block(0, kBlockOutput, c).data(), kOutputBlockSize) != 0)
                return false;
        return std::memcmp(g_systemSettings + kSysMasterBlock,
                           sim.SystemSettings().data() + dspsim::kSysItem5Offset, 7) == 0;
    }
    void ExpectProcessorHoldsTheImage()
    {
        if (testsupport::PumpUntil([&] { return ProcessorHoldsTheImage(); }, 20000))
            return;
        CModelLock model;
        auto lock = m_sim->Lock();
        testsupport::ExpectPresetBlocksEqual(m_sim->Image(), 0, 0);
        ADD_FAILURE() << "the processor does not hold the editor's image";
    }
    void ExpectNoBox()
    {
        EXPECT_EQ(this->boxes, std::vector<std::string>{});
        this->boxes.clear();
    }

    // Every fader shown on page, past both ends by each way; returns the
    // number pushed.
    int PushEveryFaderOf(CWnd* page)
    {
        int pushed = 0;
        for (EEnd end : {EEnd::kLow, EEnd::kHigh}) {
            for (EWay way : {EWay::kDrag, EWay::kWheel, EWay::kKeys}) {
                SCOPED_TRACE(std::string(controlends::Name(end)) + " " + controlends::Name(way));
                for (CBitmapSlider* fader : controlends::ControlsIn<CBitmapSlider>(page)) {
                    if (!fader->IsWindowVisible() || !fader->IsEnabled())
                        continue;
                    SCOPED_TRACE("fader " + std::to_string(fader->GetDlgCtrlID()));
                    controlends::PushFaderPast(this->ui, *fader, end, way);
                    EXPECT_EQ(fader->GetPos(), controlends::FaderPosAt(*fader, end));
                    const int value = controlends::FaderValue(*fader);
                    if (CNumEdit* field = FieldOf(page, fader)) {
                        EXPECT_EQ(field->GetValue(), value);
                        if (CNumSpin* spin = controlends::SpinOf(page, field)) {
                            EXPECT_EQ(spin->GetPos(), value);
                        }
                        if (CFilter* band = BandOf(fader)) {
                            EXPECT_EQ(band->GetGainPos(), value);
                            CString shown;
                            shown.Format("%.1f", band->GetGain());
                            EXPECT_EQ(shown.GetString(), Text(*field));
                        }
                    }
                    ExpectNoBox();
                    ++pushed;
                }
                ExpectProcessorHoldsTheImage();
            }
        }
        return pushed / 6;
    }

    // Every spin whose field shows on page, at both ends, by its field's
    // keys and the wheel over it; returns the number pushed.
    int PushEverySpinOf(CWnd* page)
    {
        int pushed = 0;
        for (CNumSpin* spin : controlends::ControlsIn<CNumSpin>(page)) {
            auto* field = dynamic_cast<CNumEdit*>(spin->GetBuddy());
            if (!field || !field->IsWindowVisible() || !field->IsEditable())
                continue;
            SCOPED_TRACE("spin " + std::to_string(spin->GetDlgCtrlID()));
            for (EEnd end : {EEnd::kHigh, EEnd::kLow}) {
                SCOPED_TRACE(controlends::Name(end));
                controlends::SetSpinAt(this->ui, *spin, end);
                const controlends::SSpinShown atEnd = controlends::ShownBy(*spin);
                for (EWay way : {EWay::kKeys, EWay::kWheel, EWay::kArrow}) {
                    SCOPED_TRACE(controlends::Name(way));
                    controlends::PushSpinPast(this->ui, *spin, end, way);
                    EXPECT_EQ(controlends::ShownBy(*spin), atEnd);
                }
                ExpectNoBox();
            }
            ++pushed;
        }
        ExpectProcessorHoldsTheImage();
        return pushed;
    }

    // A click on the page's key (the equaliser's mode), its question
    // answered Yes.
    void PressAnsweringYes(CWnd* page, UINT key)
    {
        CWnd* button = page->GetDlgItem(static_cast<int>(key));
        ASSERT_NE(button, nullptr) << key;
        CBoxCapture yes(&CBoxCapture::YesWhereAsked);
        CRect rc;
        button->GetClientRect(&rc);
        this->ui.Click(button, rc.CenterPoint());
        this->ui.RunUntilIdle();
        EXPECT_EQ(yes.texts.size(), 1u) << "the mode key's question";
    }

    // The faders and spins a page shows, in its first equaliser mode and
    // then in the other.
    struct SPageCounts {
        int faders[2];
        int spins[2];
    };
    // Every fader and spin of the music input, output and level pages
    // pushed past both ends, in each equaliser mode a page has; each page
    // then saved as "<editor>_controls_at_their_ends_<page>.png".
    void PushEveryPage(const char* editor, const SPageCounts (&counts)[3])
    {
        const struct {
            int page;
            const char* name;
            UINT modeKey;  // 0: none
        } pages[] = {
            {0, "music_input", CInPutDlg::kEqModeId},
            {1, "output", COutputDlg::kEqMode},
            {2, "level", 0},
        };
        for (int i = 0; i < 3; ++i) {
            const auto& p = pages[i];
            SCOPED_TRACE(p.name);
            this->view->ShowPage(p.page, TRUE);
            this->ui.RunUntilIdle();
            CWnd* const windows[] = {this->view->m_pageInput.get(), this->view->m_pageOutput.get(),
                                     this->view->m_pageLevel.get()};
            CWnd* page = windows[p.page];
            ASSERT_NE(page, nullptr);
            for (int mode = 0; mode < (p.modeKey ? 2 : 1); ++mode) {
                SCOPED_TRACE(mode ? "the other equaliser mode" : "the first equaliser mode");
                if (mode)
                    PressAnsweringYes(page, p.modeKey);
                EXPECT_EQ(PushEveryFaderOf(page), counts[i].faders[mode]);
                EXPECT_EQ(PushEverySpinOf(page), counts[i].spins[mode]);
            }
            this->view->Invalidate();
            this->ui.RunUntilIdle();
            QDir().mkpath(SCREENSHOT_DIR);
            const std::string png =
                std::string(SCREENSHOT_DIR "/") + editor + "_controls_at_their_ends_" + p.name + ".png";
            CUiHarness::SavePng(this->view, png.c_str());
        }
    }

    dspsim::CSimProcessor* m_sim = nullptr;
};
