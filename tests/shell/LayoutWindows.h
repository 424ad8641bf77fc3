#pragma once
// Every window a line-A editor shows, checked whole (support/LayoutCheck.h)
// in English and in Chinese while the editor is linked to a simulated
// processor holding its factory image: each case opens one window, checks
// it and the drop list of every combo box on it, and saves the screenshots
// under screenshots/layout/.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "controls/ComBoxBtn.h"
#include "controls/DropBtn.h"
#include "model/SpeakerGroups.h"
#include "model/SpeakerRoles.h"
#include "model/UiLanguage.h"
#include "pages/Adv_ComBox.h"
#include "pages/InPutDlg.h"
#include "pages/MachinePresetDlgs.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "support/GraphDrags.h"
#include "support/LayoutCheck.h"
#include "EditorFixture.h"

namespace editortest {

// One window: a modal one (open runs the loop, the check runs while it
// waits, then it is cancelled), or one open shows and shown returns.
template <class TFixture>
struct SLayoutWindow {
    std::string name;
    std::function<void(TFixture&)> open;
    std::function<CWnd*(TFixture&)> shown;  // null: a modal dialog
};

// (window index, Chinese)
using LayoutParam = std::tuple<int, int>;

template <class TBase>
class LayoutTest : public TBase, public ::testing::WithParamInterface<LayoutParam> {
protected:
    // What the simulated processor answers for its version: one of the
    // editor's own.
    virtual const char* VersionText() const { return "MPKA-DV1.00"; }
    // The editor linked over USB to a simulated processor, its read-back
    // done. The processor is plugged in once the window has shown, as a
    // processor on a real link answers long after the window painted as it
    // first showed, with the start-up's choices (the digital input latched):
    // keys that keep the pixels under them keep those. Plugged in before,
    // the simulated one would answer at once, and the window would first
    // show before the read-back or after it, as the threads happen to run.
    void StartLinked()
    {
        this->Start();
        ds::CSimHidDevice& device = this->AddUsbDevice();
        device.Processor().Image().SetVersionText(VersionText());
        ASSERT_TRUE(PumpUntil(
            [&] {
                return this->GotHandshake(device.Processor()) && g_deviceConnected == 1 && g_bulkTransferActive == 0 &&
                       g_pTransferDlg && !g_pTransferDlg->IsWindowVisible();
            },
            20000));
        this->ui.RunUntilIdle();
    }
    // The windows both line-A editors open the same way.
    template <class TFixture>
    static std::vector<SLayoutWindow<TFixture>> LineAWindows()
    {
        using W = SLayoutWindow<TFixture>;
        auto page = [](int n) { return [n](TFixture& t) { t.view->ShowPage(n, TRUE); }; };
        auto main = [](TFixture& t) { return t.Main(); };
        auto command = [](UINT id) { return [id](TFixture& t) { t.view->SendMessage(WM_COMMAND, id, 0); }; };
        // The outputs' speaker roles set, then page n shown.
        auto roles = [](int n, std::vector<int> codes) {
            return [n, codes](TFixture& t) {
                for (size_t o = 0; o < codes.size(); ++o)
                    g_roleTable[kRoleTableOutputs + o] = static_cast<BYTE>(codes[o]);
                g_speakerGroups.Build();
                t.view->ShowPage(n, TRUE);
            };
        };
        return {
            W{"input", page(0), main},
            // The input page switched to the parametric equaliser.
            W{"input_peq",
              [](TFixture& t) {
                  AfxSetMessageBoxHandler([](const CString&, UINT, UINT) { return IDYES; });
                  t.view->ShowPage(0, TRUE);
                  t.view->m_pageInput->SendMessage(WM_COMMAND, CInPutDlg::kEqModeId, 0);
              },
              main},
            W{"output", page(1), main},
            // The output graph's tags and texts at the ends of its scales:
            // the high-pass dragged to 20 Hz; the low-pass and then the
            // high-pass to the top; band 1 to the top left corner and the
            // last band to the bottom right (whose text shows).
            W{"output_graph_low",
              [](TFixture& t) {
                  t.view->ShowPage(1, TRUE);
                  OutputGraphDrag(t, [](CKTV_OutData& o) { return o.GetHighPass(); }, false, true);
              },
              main},
            W{"output_graph_high",
              [](TFixture& t) {
                  t.view->ShowPage(1, TRUE);
                  OutputGraphDrag(t, [](CKTV_OutData& o) { return o.GetLowPass(); }, true, true);
                  OutputGraphDrag(t, [](CKTV_OutData& o) { return o.GetHighPass(); }, true, true);
              },
              main},
            W{"output_graph_bands",
              [](TFixture& t) {
                  t.view->ShowPage(1, TRUE);
                  OutputGraphDrag(t, [](CKTV_OutData& o) { return o.GetEq().GetAt(0); }, false, false);
                  OutputGraphDrag(t, [](CKTV_OutData& o) { return o.GetEq().GetAt(9); }, true, true);
              },
              main},
            // The input graph's first and last bands at opposite corners.
            W{"input_graph_bands",
              [](TFixture& t) {
                  t.view->ShowPage(0, TRUE);
                  t.ui.RunUntilIdle();
                  CFStatic& graph = t.view->m_pageInput->Graph();
                  CMusic_InData* in = t.view->GetModel()->GetMusicChannel(graph.GetChannelCode());
                  ASSERT_NE(in, nullptr);
                  testsupport::DragGraphHandle(t.ui, graph, *in->GetEq().GetAt(0), Corner(graph, false, true));
                  testsupport::DragGraphHandle(t.ui, graph, *in->GetEq().GetAt(14), Corner(graph, true, false));
              },
              main},
            W{"level", page(2), main},
            // The speaker plan with a link key of every place shown: the
            // front sides in two ways each, then the centre, the rear
            // sides and the subwoofers, each with its speakers.
            W{"level_links_a", roles(2, {1, 2, 7, 8, 19, 20, 22, 23}), main},
            W{"level_links_b", roles(2, {2, 3, 8, 9, 13, 14, 16, 17}), main},
            W{"transfer", [](TFixture&) { g_pTransferDlg->ShowWindow(SW_SHOWNOACTIVATE); },
              [](TFixture&) -> CWnd* { return g_pTransferDlg; }},
            W{"presets_load", command(CQE305View::kCmdLoadMachinePreset), nullptr},
            W{"presets_save", command(CQE305View::kCmdSaveMachinePreset), nullptr},
            W{"presets_delete", command(CQE305View::kCmdDeleteMachinePreset), nullptr},
            W{"system", command(8803), nullptr},
            W{"advanced", command(CQE305View::kCmdAdvanced), nullptr},
            W{"firmware", command(727), nullptr},
            W{"exit", command(2773), nullptr},
            // The editor's own message box, as the equaliser mode key asks
            // before switching.
            W{"box",
              [](TFixture& t) {
                  AfxSetMessageBoxHandler({});
                  t.view->ShowPage(0, TRUE);
                  t.view->m_pageInput->SendMessage(WM_COMMAND, CInPutDlg::kEqModeId, 0);
              },
              nullptr},
            W{"report", [](TFixture& t) { t.view->ShowReport(); }, nullptr},
            W{"preset_name",
              [](TFixture& t) {
                  CSaveDlg dlg(t.view->m_pageOutput.get());
                  dlg.m_nPreset = 1;
                  dlg.DoModal();
              },
              nullptr},
        };
    }
    // A point beyond a corner of the graph's plot.
    static CPoint Corner(CFStatic& graph, bool right, bool bottom)
    {
        const CRect plot = graph.GetPlotRect();
        CRect client;
        graph.GetClientRect(&client);
        return CPoint(right ? client.right - 1 : 0, bottom ? std::min(plot.bottom + 15, client.bottom - 1) : 0);
    }
    // The shown output's filter dragged beyond a corner of the output graph.
    template <class TFixture, class TPick>
    static void OutputGraphDrag(TFixture& t, TPick pick, bool right, bool bottom)
    {
        t.ui.RunUntilIdle();
        CFStatic* graph = t.view->m_pageOutput->GetGraph();
        ASSERT_NE(graph, nullptr);
        CKTV_OutData* out = t.view->GetModel()->GetOutputChannel(graph->GetOutputIndex());
        ASSERT_NE(out, nullptr);
        const CFilter* f = pick(*out);
        ASSERT_NE(f, nullptr);
        testsupport::DragGraphHandle(t.ui, *graph, *f, Corner(*graph, right, bottom));
    }

    void UseLanguage(bool chinese)
    {
        SetChineseUi(chinese);
        this->view->ApplyLanguage();
        this->ui.RunUntilIdle();
    }
    void TearDown() override
    {
        SetChineseUi(false);
        TBase::TearDown();
    }

    // Checks w and the drop list of each combo box and drop-down key shown
    // on it.
    void Check(CWnd& w, const std::string& name, const std::vector<testsupport::LayoutAllow>& allow)
    {
        EXPECT_THAT(testsupport::CheckLayout(w, name, allow), ::testing::IsEmpty());
        testsupport::SaveLayoutShot(w, name);
        std::vector<CComboBox*> combos;
        Combos(&w, combos);
        for (CComboBox* combo : combos) {
            CRect rc;
            combo->GetClientRect(&rc);
            this->ui.Click(combo, CPoint(rc.right - 4, rc.Height() / 2));
            this->ui.RunUntilIdle();
            CWnd* list = combo->GetDroppedList();
            EXPECT_NE(list, nullptr) << name << " combo " << combo->GetDlgCtrlID();
            if (!list)
                continue;
            const std::string listName = name + "_list" + std::to_string(combo->GetDlgCtrlID());
            EXPECT_THAT(testsupport::CheckLayout(*list, listName, allow), ::testing::IsEmpty());
            testsupport::SaveLayoutShot(*list, listName);
            this->ui.Key(combo, VK_ESCAPE);
            this->ui.RunUntilIdle();
        }
        std::vector<CButton*> keys;
        DropKeys(&w, keys);
        for (CButton* key : keys) {
            CRect rc;
            key->GetClientRect(&rc);
            this->ui.Click(key, rc.CenterPoint());
            this->ui.RunUntilIdle();
            CDropWnd* drop = DropOf(key);
            EXPECT_TRUE(drop && drop->IsWindowVisible()) << name << " drop-down key " << key->GetDlgCtrlID();
            if (!drop || !drop->IsWindowVisible())
                continue;
            const std::string listName = name + "_list" + std::to_string(key->GetDlgCtrlID());
            EXPECT_THAT(testsupport::CheckLayout(*drop, listName, allow), ::testing::IsEmpty());
            testsupport::SaveLayoutShot(*drop, listName);
            drop->ShowWindow(SW_HIDE);
            this->ui.RunUntilIdle();
        }
    }

    template <class TFixture>
    void Run(TFixture& self, const SLayoutWindow<TFixture>& window, const std::string& editor,
             const std::vector<testsupport::LayoutAllow>& allow)
    {
        const bool chinese = std::get<1>(this->GetParam()) != 0;
        StartLinked();
        if (this->HasFatalFailure())
            return;
        UseLanguage(chinese);
        const std::string name = editor + "_" + window.name + (chinese ? "_cn" : "_en");
        if (window.shown) {
            window.open(self);
            this->ui.RunUntilIdle();
            CWnd* w = window.shown(self);
            ASSERT_NE(w, nullptr) << name;
            Check(*w, name, allow);
            return;
        }
        bool seen = false;
        this->ui.template WhenActive<CDialog>([&](CDialog& dlg) {
            seen = true;
            Check(dlg, name, allow);
            dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        window.open(self);
        this->ui.DropIdleSteps();
        this->ui.RunUntilIdle();
        EXPECT_TRUE(seen) << name << " never came up";
    }

private:
    static void Combos(CWnd* parent, std::vector<CComboBox*>& out)
    {
        for (CWnd* c = parent->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
            if (!(c->GetStyle() & WS_VISIBLE) || !c->IsWindowEnabled())
                continue;
            // The advanced dialog's source box sends its press to the
            // dialog instead of dropping a list.
            if (auto* combo = dynamic_cast<CComboBox*>(c); combo && !dynamic_cast<CAdv_ComBox*>(c))
                out.push_back(combo);
            Combos(c, out);
        }
    }
    static CDropWnd* DropOf(CButton* key)
    {
        if (auto* selector = dynamic_cast<CComBoxBtn*>(key))
            return selector->GetDropWnd();
        if (auto* plain = dynamic_cast<CDropBtn*>(key))
            return plain->GetDropWnd();
        return nullptr;
    }
    static void DropKeys(CWnd* parent, std::vector<CButton*>& out)
    {
        for (CWnd* c = parent->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
            if (!(c->GetStyle() & WS_VISIBLE) || !c->IsWindowEnabled())
                continue;
            if (auto* key = dynamic_cast<CButton*>(c); key && DropOf(key))
                out.push_back(key);
            DropKeys(c, out);
        }
    }
};

// What both line-A forms place so, for the windows named `editor`_...:
// kept as it is, with the reason.
inline std::vector<testsupport::LayoutAllow> LineAAllowed(const std::string& editor)
{
    std::vector<testsupport::LayoutAllow> allow;
    for (const char* page : {"_input*", "_output*", "_level*"})
        allow.push_back({editor + page, 0, -1,
                         "the child frame is made 1254 x 775 at (0, 0), past the main window's client area; the "
                         "main view it holds fits"});
    allow.push_back({editor + "_input*", 2705, 2715,
                     "the digital input's 120-pixel picture is wider than the 75 units to the Bluetooth key; the "
                     "two pictures' soft edges lie over each other by 8 pixels"});
    for (int id : {5601, 5602, 5604, 5605})
        allow.push_back({editor + "_system*", id, -1,
                         "\"At.Time\" and \"Re.Time\" in captions 28 units wide, left of the boxes; the last "
                         "letters are cut by up to 7 pixels"});
    allow.push_back({editor + "_advanced*", 0, -1,
                     "the list's first column is 45 pixels wide for \"Channel\", one pixel short on each side"});
    for (int id : {2758, 2759, 2760})
        allow.push_back({editor + "_advanced*", id, -1,
                         "the limiter fields are 8 units (13 pixels) high and take the 14-pixel Arial the editor "
                         "gives them: the last row of the text's cell, under the letters, is cut"});
    allow.push_back({editor + "_advanced*", 2778, -1,
                     "the threshold in Vpp is 36 units (54 pixels) wide less its spin, and \"0.070Vpp\" in the "
                     "14-pixel Arial is 55; its cell's last row is cut as the other limiter fields'"});
    return allow;
}

// "input_cn" style names for the cases of a table.
template <class TFixture>
auto LayoutCaseNames(const std::vector<SLayoutWindow<TFixture>>& table)
{
    return [&table](const ::testing::TestParamInfo<LayoutParam>& info) {
        return table[static_cast<size_t>(std::get<0>(info.param))].name + (std::get<1>(info.param) ? "_cn" : "_en");
    };
}

}  // namespace editortest
