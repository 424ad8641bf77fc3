#pragma once
// Every window of a line-B editor looked at whole, in the language the
// system locale gives it at start: the editor started over the simulated
// processor (its power-on image), connected, and from there each window a
// user reaches opened in turn, the layout checker run over it and a
// screenshot kept under screenshots/layout/. The connect key's notice
// before the processor is plugged; the transfer window, caught while the
// live read after the connection runs; then the main form with each output
// selected, every drop list of the form, crossover frequencies of three to
// five digits (and one being edited), the graph's tags at both ends of its
// scale and a band's text in its corner, the page in its other equaliser mode
// and the question that switches it, the link questions, the System dialog
// and its lists, the program list, the About box, the help box and the
// firmware update dialog it leads to, and the delay manager and the report
// where the build shows their keys.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DSP827Fixture.h"
#include "DSP827LinkState.h"
#include "DSP827SimProcessor.h"
#include "frame/AboutDlg.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/ComBoxBtn.h"
#include "lineb/ui/CurSYSDlg.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/DataViewDlg.h"
#include "lineb/ui/DelayDlg.h"
#include "lineb/ui/LinkDlgs.h"
#include "lineb/ui/OutputDlg.h"
#include "lineb/ui/ProgramDlg.h"
#include "lineb/ui/UpgradeDlg.h"
#include "lineb/ui/VersionDlg.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "platform/base/SimClock.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/StdMessageBox.h"
#include "support/GraphDrags.h"
#include "support/LayoutCheck.h"
#include "support/PumpUntil.h"
#include "tools/dspsim/SimProfile.h"

// What every line-B build shows so by its places: the output equaliser
// page is 335 units high but shown in the form's tab area (128 units); the
// lower block of its template (crossover, limiter, gain, "All ByPass") is
// placed below that area and never seen.
inline std::vector<testsupport::LayoutAllow> LineBPageAllowed()
{
    std::vector<testsupport::LayoutAllow> allow;
    for (int id : {1001, 1004, 1005, 1010, 1013, 1014, 1015, 1609, 1614, 1625, 1870})
        allow.push_back({"*", id, -1, "the page's lower block lies below the tab area the page is shown in"});
    return allow;
}

// The simulated clock goes in before the harness that runs on it.
struct SLineBLayoutClock {
    CSimClockScope clock;
};

// TBuild: the fixture that puts a build in force (DSP827Fixture for
// "DSP827" itself), constructed on the installed simulated clock.
template <class TBuild>
class CLineBLayoutFixture : public SLineBLayoutClock, public TBuild, protected CDsp827SimProcessor {
protected:
    CLineBLayoutFixture(const char* devicePath, const dspsim::SSimProfile& profile)
        : TBuild(CUiHarness::EClock::kInstalled), CDsp827SimProcessor(devicePath, profile)
    {
    }
    void TearDown() override
    {
        this->StopForm();
        Unplug();
        lineb::g_selectedOutput = 0;
    }

    // Starts the editor in the locale's language ("en_US.UTF-8" or
    // "zh_CN.UTF-8"), connects and walks every window; `shot` names the
    // build in the windows' names ("dsp827"), `allow` the pairs the build's
    // places make so. Every fault found fails the test, one line each.
    void WalkEveryWindow(const char* locale, const std::string& shot,
                         const std::vector<testsupport::LayoutAllow>& allow)
    {
        setenv("LANG", locale, 1);
        m_prefix = shot + "_" + std::string(locale, 2) + "_";
        m_allow = allow;
        ASSERT_TRUE(this->Start());
        view = lineb::g_pMainView.load();
        ASSERT_NE(view, nullptr);
        this->ui.RunUntilIdle();
        // The real boxes show: no test handler answers them.
        AfxSetMessageBoxHandler(nullptr);

        // The connect key's notice with no processor there.
        Answer<CStdMessageBox>("connection_failure", [](CStdMessageBox& box) { box.EndDialog(IDOK); });
        view->OnConnectButton();
        Settle();
        ASSERT_FALSE(view->IsConnected());

        // The transfer window while the processor's program comes in.
        Plug();
        view->OnConnectButton();
        ASSERT_TRUE(view->IsConnected());
        ASSERT_TRUE(testsupport::PumpUntil([&] { return view->TransferWindow()->IsWindowVisible() != FALSE; }, 20000));
        Check(*view->TransferWindow(), "transfer");
        ASSERT_TRUE(WaitDsp827LiveRead(*view));
        this->ui.RunUntilIdle();

        CWnd& frame = *view->GetTopLevelParent();
        Check(frame, "form");
        // Each output selected by its name key.
        for (int n = 0; n < lineb::kOutputCount; ++n) {
            Command(6703 + n);
            Check(frame, "form_output" + std::to_string(n + 1), n == lineb::kOutputCount - 1);
        }
        Command(6703);
        DropFormLists();
        // Crossover frequencies of every width in their tags under the graph.
        if (::CKTV_OutData* out = view->GetDSP827Doc()->GetModel()->GetOutputChannel(0)) {
            {
                CModelLock lock;
                out->GetHighPass()->SetFreq(533, FALSE);
                out->GetLowPass()->SetFreq(12500, FALSE);
            }
            view->Crossover().Refresh();
            view->Graph().Redraw(-1);
            this->ui.RunUntilIdle();
        }
        Check(frame, "form_crossover_moved");
        view->Crossover().m_editHighPass.SetFocus();
        this->ui.RunUntilIdle();
        Check(frame, "form_crossover_editing");
        view->SetFocus();
        this->ui.RunUntilIdle();
        // The graph's tags at both ends of its scale and a band's text in
        // a corner, each dragged there on the graph.
        if (::CKTV_OutData* out = view->GetDSP827Doc()->GetModel()->GetOutputChannel(0)) {
            CFStatic& graph = view->Graph();
            CRect client;
            graph.GetClientRect(&client);
            const CPoint low(0, client.bottom - 1), high(client.right - 1, client.bottom - 1);
            testsupport::DragGraphHandle(this->ui, graph, *out->GetHighPass(), low);
            Check(frame, "form_graph_low");
            testsupport::DragGraphHandle(this->ui, graph, *out->GetLowPass(), high);
            testsupport::DragGraphHandle(this->ui, graph, *out->GetHighPass(), high);
            Check(frame, "form_graph_high");
            testsupport::DragGraphHandle(this->ui, graph, *out->GetEq().GetAt(0), high);
            Check(frame, "form_graph_band");
        }

        // The page in its other equaliser mode, through the question.
        lineb::COutputDlg* page = view->GetOutputPage();
        ASSERT_NE(page, nullptr);
        Answer<CStdMessageBox>("eq_mode_question", [](CStdMessageBox& box) { box.EndDialog(IDOK); });
        page->SendMessage(WM_COMMAND, MAKEWPARAM(page->EqModeButton().GetDlgCtrlID(), BN_CLICKED), 0);
        Settle();
        Check(frame, "form_other_eq_mode");

        // The link questions of the keys shown (none is linked yet).
        for (UINT key : {2247u, 2248u, 2249u}) {
            if (!view->GetDlgItem(key)->IsWindowVisible())
                continue;
            Answer<lineb::CCH_Link_Dlg>("link_pair_" + std::to_string(key),
                                        [](lineb::CCH_Link_Dlg& d) { d.EndDialog(IDCANCEL); });
            Command(key);
            Settle();
        }
        if (view->GetDlgItem(2250)->IsWindowVisible()) {
            Answer<lineb::CAll_Link_Dlg>("link_all", [](lineb::CAll_Link_Dlg& d) { d.EndDialog(IDCANCEL); });
            Command(2250);
            Settle();
        }

        // The command keys' dialogs.
        Answer<lineb::CCurSYSDlg>("system", [this](lineb::CCurSYSDlg& d) {
            DropDialogLists(d, "system");
            d.PostMessage(WM_CLOSE);
        });
        Command(8802);
        Settle();
        Answer<lineb::CProgramDlg>("program_list", [](lineb::CProgramDlg& d) { d.PostMessage(WM_CLOSE); });
        Command(8801);
        Settle();
        Answer<lineb::CVersionDlg>("help", [this](lineb::CVersionDlg& d) { Press(d.m_btnFirmware); });
        Answer<lineb::CUpgradeDlg>("firmware_update", [this](lineb::CUpgradeDlg& d) { Press(d.m_btnQuit); });
        Command(8804);
        Settle();
        Answer<CAboutDlg>("about", [](CAboutDlg& d) { d.EndDialog(IDOK); });
        frame.SendMessage(WM_COMMAND, ID_APP_ABOUT, 0);
        Settle();
        // The keys this build may show besides.
        if (view->GetDlgItem(2246)->IsWindowVisible()) {
            Answer<lineb::CDelayDlg>("delay_manager", [](lineb::CDelayDlg& d) { d.EndDialog(IDCANCEL); });
            Command(2246);
            Settle();
        }
        if (view->GetDlgItem(8803)->IsWindowVisible()) {
            Answer<lineb::CDataViewDlg>("report", [](lineb::CDataViewDlg& d) { d.PostMessage(WM_CLOSE); });
            Command(8803);
            Settle();
        }
        EXPECT_EQ(m_opened, m_expected);
    }

    lineb::CDSP827View* view = nullptr;

private:
    // The layout of a window checked; its screenshot kept unless `shot`
    // says not (states of one window that differ little).
    void Check(CWnd& top, const std::string& name, bool shot = true)
    {
        const std::string window = m_prefix + name;
        for (const std::string& fault : testsupport::CheckLayout(top, window, m_allow))
            ADD_FAILURE() << fault;
        if (shot)
            testsupport::SaveLayoutShot(top, window);
    }
    void Press(CWnd& key) { this->ui.Click(&key, CPoint(4, 4)); }
    void Command(UINT id)
    {
        view->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        this->ui.RunUntilIdle();
    }
    // Until the loops run dry: the scripted steps done, the loops wait for
    // the processor again.
    void Settle()
    {
        this->ui.RunUntilIdle();
        EXPECT_FALSE(this->ui.Stalled());
        this->ui.EndScript();
    }
    // When a window of type TWnd comes up: it is checked, then `close` ends it.
    template <class TWnd>
    void Answer(const std::string& name, std::function<void(TWnd&)> close)
    {
        m_expected.push_back(name);
        this->ui.template WhenActive<TWnd>([this, name, close](TWnd& w) {
            this->ui.RunUntilIdle();
            m_opened.push_back(name);
            Check(w, name);
            close(w);
        });
    }
    // Every drop list of the form's selectors, opened one at a time.
    void DropFormLists()
    {
        for (CWnd* child = view->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
            auto* box = dynamic_cast<lineb::CComBoxBtn*>(child);
            if (!box || !box->IsWindowVisible() || !box->GetDropWnd())
                continue;
            box->ShowDropList();
            this->ui.RunUntilIdle();
            EXPECT_TRUE(box->GetDropWnd()->IsWindowVisible()) << box->GetDlgCtrlID();
            Check(*box->GetDropWnd(), "form_list_" + std::to_string(box->GetDlgCtrlID()));
            box->GetDropWnd()->ShowWindow(SW_HIDE);
            this->ui.RunUntilIdle();
        }
    }
    // Every shown combo box of a dialog dropped by a click, checked, and
    // closed by Escape.
    void DropDialogLists(CWnd& dlg, const std::string& name)
    {
        for (CWnd* child = dlg.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
            auto* combo = dynamic_cast<CComboBox*>(child);
            if (!combo || !combo->IsWindowVisible() || !combo->IsWindowEnabled())
                continue;
            CRect rc;
            combo->GetClientRect(&rc);
            this->ui.Click(combo, CPoint(rc.right - 6, rc.Height() / 2));
            this->ui.RunUntilIdle();
            CWnd* list = combo->GetDroppedList();
            if (!combo->GetDroppedState() || !list) {
                ADD_FAILURE() << name << ": list " << combo->GetDlgCtrlID() << " did not drop";
                continue;
            }
            Check(*list, name + "_list_" + std::to_string(combo->GetDlgCtrlID()));
            this->ui.Key(combo, VK_ESCAPE, 0x1B);
            this->ui.RunUntilIdle();
            EXPECT_FALSE(combo->GetDroppedState()) << combo->GetDlgCtrlID();
        }
    }

    std::string m_prefix;
    std::vector<testsupport::LayoutAllow> m_allow;
    std::vector<std::string> m_expected, m_opened;
};
