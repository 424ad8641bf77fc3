// "DSP827A"'s main form: the master to +6 dB beside outputs that stop at
// 0 dB, the delay spins 2310..2315 and the ids that reach nothing, the seat
// map's channel keys choosing as the name keys do, the delay edits keeping
// the listening position's delays through a program load, the seat-map
// layout of this build and the next once every key has taken its drawn
// picture's size, and the program files under this build's extensions and
// settings key.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QImage>

#include "controls/BitmapSlider.h"
#include "lineb-builds/DSP827A2Build.h"
#include "lineb/DSP827Doc.h"
#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827View.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/UiLanguage.h"
#include "platform/base/SettingsStore.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/RuntimeClass.h"
#include "resources/Resources.h"
#include "support/BoxCapture.h"
#include "support/ScriptedFileChooser.h"
#include "tests/lineb-builds/DSP827AFixture.h"

namespace {

namespace fs = std::filesystem;

std::string FormTestFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class DSP827AFormTest : public DSP827AFixture {
protected:
    void SetUp() override
    {
        SetChineseUi(false);
        lineb::g_appliedChineseUi = 0;
        lineb::g_viewMode = 1;
        lineb::g_deviceConnected = 0;
        view = StartForm();
        ASSERT_NE(view, nullptr);
        model = view->GetDSP827Doc()->GetModel();
        ui.RunUntilIdle();
        m_folder = fs::temp_directory_path() / ("dsp827a-form-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        Stop();
        SetChineseUi(false);
        lineb::g_appliedChineseUi = 0;
        lineb::g_viewMode = 1;
        lineb::g_deviceConnected = 0;
        lineb::g_positionPending = 0;
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }

    // A command of the form's control (or of an id no control carries).
    void Command(UINT id)
    {
        CWnd* control = view->GetDlgItem(id);
        view->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0),
                          reinterpret_cast<LPARAM>(control ? control->m_hWnd : nullptr));
    }
    // Text typed into an edit, committed as the edit loses the focus.
    void TypeInto(CEdit& edit, const char* text)
    {
        edit.SetFocus();
        ui.RunUntilIdle();
        edit.SetSel(0, -1);
        ui.Type(&edit, text);
        ui.RunUntilIdle();
        view->SetFocus();
        ui.RunUntilIdle();
    }
    static std::string Text(CWnd& w)
    {
        CString text;
        w.GetWindowText(text);
        return text.GetString();
    }
    static void StoreWord(int p, int n, int word)
    {
        CModelLock lock;
        lineb::g_positionBlock[12 * p + 2 * n] = static_cast<BYTE>(word & 0xFF);
        lineb::g_positionBlock[12 * p + 2 * n + 1] = static_cast<BYTE>((word >> 8) & 0xFF);
    }
    // Position p, output n holds 100 p + 10 n + 1; position current is shown.
    void FillPositions(int current)
    {
        for (int p = 0; p < lineb::kPositionCount; ++p)
            for (int n = 0; n < lineb::kOutputCount; ++n)
                StoreWord(p, n, 100 * p + 10 * n + 1);
        {
            CModelLock lock;
            lineb::g_positionBlock[lineb::kCurrentPositionByte] = static_cast<BYTE>(current);
        }
        view->SelectListeningPosition(0, FALSE);
    }
    static std::vector<BYTE> Block()
    {
        CModelLock lock;
        return std::vector<BYTE>(lineb::g_positionBlock, lineb::g_positionBlock + lineb::kPositionBlockSize);
    }
    // Every output's delay word and four mix levels.
    std::vector<int> Outputs()
    {
        std::vector<int> values;
        for (int n = 0; n < lineb::kOutputCount; ++n) {
            const ::CKTV_OutData* out = model->GetOutputChannel(n);
            values.insert(values.end(), {out->GetDelay(), out->GetMixLevel1(), out->GetMixLevel2(),
                                         out->GetMixLevel3(), out->GetMixLevel4()});
        }
        return values;
    }

    CBoxCapture boxes;
    lineb::CDSP827View* view = nullptr;
    lineb::CKTV_Data* model = nullptr;
    fs::path m_folder;
};

// The master's spin, edit and fader reach 66 (+6 dB); typed values beyond
// it stop there; the outputs' volumes still stop at 60 (0 dB).
TEST_F(DSP827AFormTest, TheMasterReachesSixDecibelsTheOutputsStopAtZero)
{
    CMusic_InData* music = model->GetMusicChannel(0);
    struct SCase {
        const char* how;
        const char* typed;  // into edit 2225; null: the spin or the fader
        int set;
        int gain;
        const char* shown;
    } const cases[] = {
        {"spin at its top", nullptr, 66, 66, "6dB"},
        {"typed 0", "0", 0, 60, "0dB"},
        {"typed above the top", "10", 0, 66, "6dB"},
        {"typed OFF", "OFF", 0, 0, "OFF"},
        {"fader at its top", nullptr, 66, 66, "6dB"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.typed) {
            TypeInto(view->Strips().m_editMaster, c.typed);
        } else if (std::string(c.how).rfind("spin", 0) == 0) {
            view->Strips().m_spinMaster.SetPos(c.set);
            Command(2226);
        } else {
            view->Strips().m_sliderMaster.SetInvertedPos(c.set);
            view->SendMessage(WM_BITMAPSLIDER_MOVED, 2227);
        }
        EXPECT_EQ(music->GetGain(), c.gain);
        EXPECT_EQ(view->Strips().m_spinMaster.GetPos(), c.gain);
        EXPECT_EQ(view->Strips().m_sliderMaster.GetInvertedPos(), c.gain);
        EXPECT_EQ(Text(view->Strips().m_editMaster), c.shown);
    }
    for (const char* typed : {"6", "0"}) {
        TypeInto(view->Strips().m_editVolume[1], typed);
        EXPECT_EQ(model->GetOutputChannel(1)->GetGain(), 60) << typed;
        EXPECT_EQ(Text(view->Strips().m_editVolume[1]), "0dB") << typed;
    }
    EXPECT_EQ(view->Strips().m_sliderVolume[1].GetRangeMax(), 60);
    EXPECT_TRUE(boxes.texts.empty());
}

// Where a fader's knob (picture 218, or 219 while active) is drawn in its
// client pixels, its see-through key colour aside; (-1, -1) when nowhere.
CPoint FormTestKnobAt(CBitmapSlider& fader)
{
    CRect rc;
    fader.GetClientRect(&rc);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < rc.Height(); ++y)
        for (int x = 0; x < rc.Width(); ++x)
            pixels.push_back(CUiHarness::Pixel(&fader, x, y));
    for (UINT id : {218u, 219u}) {
        QImage knob;
        if (!LoadResourceImage(RT_BITMAP, id, knob))
            continue;
        const QRgb key = knob.pixel(0, 0);
        for (int y = 0; y + knob.height() <= rc.Height(); ++y) {
            for (int x = 0; x + knob.width() <= rc.Width(); ++x) {
                bool all = true;
                for (int j = 0; j < knob.height() && all; ++j) {
                    for (int i = 0; i < knob.width() && all; ++i) {
                        const QRgb p = knob.pixel(i, j);
                        all = p == key || pixels[static_cast<size_t>((y + j) * rc.Width() + x + i)] ==
                                              RGB(qRed(p), qGreen(p), qBlue(p));
                    }
                }
                if (all)
                    return CPoint(x, y);
            }
        }
    }
    return CPoint(-1, -1);
}

// The master's knob runs 27 pixels from its fader's left edge and from 2
// below its top; an output's 28 from the left and from 6 below the top
// (DSP827 has them at 32 and 30).
TEST_F(DSP827AFormTest, TheMasterAndOutputKnobsStandAtThisBuildsMargins)
{
    struct SCase {
        const char* what;
        CBitmapSlider& fader;
        int top;
        CPoint knobAtTop;
    } const cases[] = {
        {"master", view->Strips().m_sliderMaster, 66, CPoint(27, 2)},
        {"output 3", view->Strips().m_sliderVolume[2], 60, CPoint(28, 6)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.fader.SetInvertedPos(c.top);
        c.fader.Invalidate();
        ui.RunUntilIdle();
        EXPECT_EQ(FormTestKnobAt(c.fader), c.knobAtTop);
        c.fader.SetInvertedPos(0);
        c.fader.Invalidate();
        ui.RunUntilIdle();
        const CPoint low = FormTestKnobAt(c.fader);
        EXPECT_EQ(low.x, c.knobAtTop.x);
        EXPECT_GT(low.y, c.knobAtTop.y + 100);
    }
    EXPECT_TRUE(CUiHarness::SavePng(App().m_pMainWnd, SCREENSHOT_DIR "/dsp827a_form_knobs_low.png"));
}

// Spin 2310+n is output n's delay spin; 2307..2309 and 2316..2336 reach
// nothing, and 2313..2315 never touch a source-mix level.
TEST_F(DSP827AFormTest, DelaySpinsAreNumberedFrom2310AndTheOldIdsReachNothing)
{
    FillPositions(1);
    struct SCase {
        UINT id;
        int output;  // -1: nothing may change
        int word;
    } const cases[] = {
        {2315, 5, 300}, {2313, 3, 123}, {2310, 0, 960}, {2307, -1, 500}, {2309, -1, 500},
        {2316, -1, 500}, {2319, -1, 500}, {2330, -1, 500}, {2336, -1, 500},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.id);
        for (lineb::CNumSpin& spin : view->Delays().m_spinDelay)
            spin.SetPos(c.word);
        std::vector<BYTE> block = Block();
        std::vector<int> outputs = Outputs();
        Command(c.id);
        if (c.output >= 0) {
            block[12 + 2 * c.output] = static_cast<BYTE>(c.word & 0xFF);
            block[12 + 2 * c.output + 1] = static_cast<BYTE>(c.word >> 8);
            outputs[5 * c.output] = c.word;
        }
        EXPECT_EQ(Block(), block);
        EXPECT_EQ(Outputs(), outputs);
    }

    // A delay typed into edit 2305 reaches output 5's word of the current
    // position and its own delay.
    TypeInto(view->Delays().m_editDelay[5], "2.5");
    EXPECT_EQ(lineb::CPositions().Word(1, 5), 120);
    EXPECT_EQ(model->GetOutputChannel(5)->GetDelay(), 120);
    EXPECT_EQ(view->Delays().m_spinDelay[5].GetPos(), 120);
}

// A click on a seat-map key in UI mode 1 or 2 chooses its output exactly as
// the output's name key does; in modes 0 and 3 nothing changes.
TEST_F(DSP827AFormTest, SeatMapKeysChooseAsTheNameKeysDoInModesOneAndTwo)
{
    auto chosen = [&] {
        std::vector<int> state = {view->GetCurrentOutput(), lineb::g_selectedOutput, view->Graph().GetOutputIndex(),
                                  view->Crossover().m_spinHighPass.GetPos()};
        for (int i = 0; i < lineb::kOutputCount; ++i) {
            state.push_back(view->Strips().m_btnChannel[i].GetState());
            state.push_back(view->Strips().m_btnOutputName[i].GetState());
            state.push_back(view->Strips().m_btnLine[i].GetState());
        }
        return state;
    };
    auto click = [&](CWnd& key) {
        CRect r;
        key.GetClientRect(&r);
        ui.Click(&key, r.CenterPoint());
        ui.RunUntilIdle();
    };
    model->GetOutputChannel(4)->GetHighPass()->SetFreq(150, FALSE);
    for (int mode : {1, 2, 0, 3}) {
        SCOPED_TRACE(mode);
        lineb::g_viewMode = 1;
        view->SelectOutput(0);
        const std::vector<int> before = chosen();
        lineb::g_viewMode = mode;
        click(view->Strips().m_btnOutputName[4]);
        const std::vector<int> byName = chosen();
        lineb::g_viewMode = 1;
        view->SelectOutput(0);
        lineb::g_viewMode = mode;
        ASSERT_TRUE(view->Strips().m_btnChannel[4].IsWindowVisible());
        click(view->Strips().m_btnChannel[4]);
        EXPECT_EQ(chosen(), byName);
        if (mode == 1 || mode == 2) {
            EXPECT_EQ(view->GetCurrentOutput(), 4);
            EXPECT_EQ(view->Crossover().m_spinHighPass.GetPos(), 150);
        } else {
            EXPECT_EQ(chosen(), before);
        }
    }
}

// Fresh outputs keep their delay word 960; once a program is loaded the
// delay edits still show the current position's delays.
TEST_F(DSP827AFormTest, DelayEditsKeepThePositionsDelaysThroughAProgramLoad)
{
    for (int n = 0; n < lineb::kOutputCount; ++n)
        EXPECT_EQ(model->GetOutputChannel(n)->GetDelay(), 960) << n;
    FillPositions(2);
    for (int n = 0; n < lineb::kOutputCount; ++n)
        model->GetOutputChannel(n)->SetDelay(7 + n);
    const fs::path file = m_folder / "seven.pfas";
    ASSERT_EQ(view->GetDSP827Doc()->WritePresetFile(file.c_str()), lineb::CDSP827Doc::fileOk);
    for (int n = 0; n < lineb::kOutputCount; ++n)
        model->GetOutputChannel(n)->SetDelay(960);

    CScriptedFileChooser chooser;
    chooser.Answer(file.c_str());
    ASSERT_TRUE(view->OpenProgramFile());
    for (int n = 0; n < lineb::kOutputCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(model->GetOutputChannel(n)->GetDelay(), 7 + n);
        EXPECT_EQ(view->Delays().m_spinDelay[n].GetPos(), 200 + 10 * n + 1);
    }
}

// The moved controls sit at their dialog-unit places. Once every control
// has taken its drawn picture's size (the name keys 76 x 30, the other keys
// the size of their places), no two shown ones cover each other and all lie
// inside the form; only each name key's last row is its fader's first, as
// their places give it. Both seat-map builds, both languages.
TEST_F(DSP827AFormTest, SeatMapLayoutHasNoOverlapsOnceSizedToPictures)
{
    struct SCase {
        const char* shot;
        const lineb::SLineBBuild& build;
    } const builds[] = {{"dsp827a", lineb::DSP827ABuild()}, {"dsp827a2", lineb::DSP827A2Build()}};
    auto isNameKey = [](UINT id) { return id >= 6703 && id <= 6708; };
    // The keys that take their place's size: polarity, on switches, seat-map
    // channel keys and the link keys.
    auto sizedToPlace = [](UINT id) {
        return (id >= 1944 && id <= 1949) || (id >= 6052 && id <= 6057) || (id >= 8900 && id <= 8905) ||
               id == 2247 || id == 2248 || id == 2250;
    };
    for (const SCase& b : builds) {
        const lineb::SLineBFormSwitches& switches = b.build.form;
        for (const char* lang : {"zh_CN.UTF-8", "en_US.UTF-8"}) {
            SCOPED_TRACE(std::string(b.shot) + " " + lang);
            Stop();
            lineb::InstallLineBBuild(b.build);
            InstallEditorProfile(*b.build.editor);
            setenv("LANG", lang, 1);
            ASSERT_TRUE(Start());
            view = lineb::g_pMainView.load();
            ASSERT_NE(view, nullptr);
            ui.RunUntilIdle();
            const auto* form = static_cast<const SDialogTemplate*>(FindResourceTable(RT_DIALOG, 101));
            ASSERT_NE(form, nullptr);
            const std::string shot =
                std::string(SCREENSHOT_DIR "/") + b.shot + "_seat_map_" + std::string(lang, 2) + ".png";
            EXPECT_TRUE(CUiHarness::SavePng(App().m_pMainWnd, shot.c_str()));
            auto placeOf = [&](CWnd* w) {
                CRect r;
                w->GetWindowRect(&r);
                view->ScreenToClient(&r);
                return r;
            };
            for (int i = 0; i < switches.movedControlCount; ++i) {
                const lineb::SLineBMovedControl& m = switches.movedControls[i];
                CWnd* control = view->GetDlgItem(m.id);
                ASSERT_NE(control, nullptr) << m.id;
                const CRect want = form->ToPixels(CRect(m.left, m.top, m.left + m.width, m.top + m.height));
                EXPECT_EQ(placeOf(control).TopLeft(), want.TopLeft()) << m.id;
                if (isNameKey(m.id)) {
                    EXPECT_EQ(placeOf(control).Size(), CSize(76, 30)) << m.id;
                } else if (sizedToPlace(m.id)) {
                    EXPECT_EQ(placeOf(control).Size(), want.Size()) << m.id;
                }
            }

            CRect client;
            view->GetClientRect(&client);
            std::vector<std::pair<UINT, CRect>> shown;
            for (CWnd* child = view->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
                if (child->IsWindowVisible())
                    shown.emplace_back(child->GetDlgCtrlID(), placeOf(child));
            }
            ASSERT_FALSE(shown.empty());
            auto text = [](UINT id, const CRect& r) {
                const std::vector<int> sides{r.left, r.top, r.right, r.bottom};
                return std::to_string(id) + " " + testing::PrintToString(sides);
            };
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const auto& [id, rect] = shown[i];
                CRect inside;
                inside.IntersectRect(rect, client);
                EXPECT_EQ(inside, rect) << text(id, rect);
                for (std::size_t j = i + 1; j < shown.size(); ++j) {
                    const auto& [other, otherRect] = shown[j];
                    CRect both;
                    const bool nameOnFader = (isNameKey(id) && other == id - 6703 + 8650) ||
                                             (isNameKey(other) && id == other - 6703 + 8650);
                    if (both.IntersectRect(rect, otherRect) && nameOnFader)
                        EXPECT_EQ(both.Height(), 1) << text(id, rect) << " and " << text(other, otherRect);
                    else
                        EXPECT_TRUE(both.IsRectEmpty()) << text(id, rect) << " and " << text(other, otherRect);
                }
            }
        }
    }
}

// The three file kinds under this build's extensions, filters and default
// extension, with line B's common signatures; a DSP827 all-programs file
// typed in loads; label 2284 names the build.
TEST_F(DSP827AFormTest, FilesTakeThisBuildsExtensionsAndOpenDSP827s)
{
    CScriptedFileChooser chooser;
    struct SCase {
        const char* what;
        BOOL (*save)(lineb::CDSP827View&);
        bool allPrograms;
        const char* written;
        const char* signature;
        const char* filter;
        const char* pattern;
        const char* defaultExt;
    } const cases[] = {
        {"one program", [](lineb::CDSP827View& v) { return v.SaveProgramFile(); }, false, "show.pfas",
         "pfas-dsp827-1.0", "*.pfas", "*.pfas", ""},
        {"all programs", [](lineb::CDSP827View& v) { return v.ChooseAllProgramsFile(); }, true, "show.pfaa",
         "pfaa-dsp827-1.0", "*.pfaa", "*.pfaa", "pfaa"},
        {"mode file", [](lineb::CDSP827View& v) { return v.Delays().SaveModeFile(); }, false, "show.pfac",
         "pfac-dsp827-1.0", ".pfac", "*.pfac", ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        chooser.Answer((m_folder / "show").c_str());
        const std::size_t asked = chooser.requests.size();
        ASSERT_TRUE(c.save(*view));
        if (c.allPrograms) {
            ASSERT_TRUE(view->SaveAllProgramsFile());
        }
        ASSERT_EQ(chooser.requests.size(), asked + 1);
        const SFileDialogRequest& request = chooser.requests.back();
        ASSERT_EQ(request.filters.size(), 1u);
        EXPECT_EQ(request.filters[0].first, c.filter);
        EXPECT_EQ(request.filters[0].second, c.pattern);
        EXPECT_EQ(request.defaultExt, c.defaultExt);
        const std::string pattern = "*" + fs::path(c.written).extension().string();
        EXPECT_EQ(fs::path(request.fileName.GetString()).filename().string(), pattern);
        const std::string bytes = FormTestFileBytes(m_folder / c.written);
        ASSERT_GT(bytes.size(), 16u);
        EXPECT_EQ(bytes.substr(1, 15), c.signature);
    }
    EXPECT_EQ(Text(view->ModelLabel()), "DSP827A:show");
    chooser.Answer("");
    EXPECT_FALSE(view->Delays().LoadModeFile());
    EXPECT_EQ(chooser.requests.back().filters[0].first, "*.pfac");
    EXPECT_EQ(chooser.requests.back().filters[0].second, "*.pfac");

    // An all-programs file under DSP827's extension, typed in.
    const fs::path other = m_folder / "night.pfba";
    lineb::g_storedPrograms[3].output[2][9] ^= 0x3C;
    ASSERT_EQ(view->GetDSP827Doc()->WriteAllPresetsFile(other.c_str()), lineb::CDSP827Doc::fileOk);
    const BYTE written = lineb::g_storedPrograms[3].output[2][9];
    lineb::g_storedPrograms[3].output[2][9] ^= 0x3C;
    chooser.Answer(other.c_str());
    ASSERT_TRUE(view->OpenAllProgramsFile());
    EXPECT_EQ(lineb::g_storedPrograms[3].output[2][9], written);
    EXPECT_EQ(Text(view->ModelLabel()), "DSP827A:night");
    EXPECT_TRUE(boxes.texts.empty());
}

// At start only this build's key of the update file's settings is made.
TEST_F(DSP827AFormTest, OnlyThisBuildsSettingsKeyIsMade)
{
    CSettingsStore& settings = CSettingsStore::Default();
    EXPECT_TRUE(settings.KeyExists("Software\\DSP827A.exe\\DspMcu"));
    EXPECT_FALSE(settings.KeyExists("Software\\DSP827.exe"));
    EXPECT_FALSE(settings.KeyExists("Software\\DSP827.exe\\DspMcu"));
}

}  // namespace
