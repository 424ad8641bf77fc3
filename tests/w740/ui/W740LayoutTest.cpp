// "W740": its main window on each page and every dialog it opens, each
// control inside its place, in both languages.
#include "W740Fixture.h"
#include "pages/LinkDlgs.h"
#include "pages/MachinePresetDlgs.h"
#include "pages/InPutDlg.h"
#include "pages/OutputDlg.h"
#include "platform/ui/AfxMessageBox.h"
#include "shell/LayoutWindows.h"
#include "shell/ReMap_Dlg.h"

namespace w740test {
namespace {

using editortest::LayoutCaseNames;
using editortest::SLayoutWindow;

class W740Layout : public editortest::LayoutTest<W740Test> {
public:
    static const std::vector<SLayoutWindow<W740Layout>>& Windows();

protected:
    const char* VersionText() const override { return "MPK2-WV2.04"; }
    static void Command(W740Layout& t, UINT id) { t.view->SendMessage(WM_COMMAND, id, 0); }
    static std::vector<SLayoutWindow<W740Layout>> MakeWindows();
};

// What the form places so, and what is left as it is, with the reason.
std::vector<testsupport::LayoutAllow> Allowed()
{
    std::vector<testsupport::LayoutAllow> allow;
    for (const char* page : {"w740_input*", "w740_output*", "w740_level*"})
        allow.push_back({page, 0, -1,
                         "the child frame is made 1254 x 775 at (0, 0), past the main window's client area; the "
                         "main view it holds fits"});
    allow.push_back({"w740_input*", 2705, 2715,
                     "the digital input's 120-pixel picture is wider than the 75 units to the Bluetooth key; the "
                     "two pictures' soft edges lie over each other by 8 pixels"});
    for (int id : {5601, 5602, 5604, 5605})
        allow.push_back({"w740_system*", id, -1,
                         "\"At.Time\" and \"Re.Time\" in captions 28 units wide, left of the boxes; the last "
                         "letters are cut by up to 7 pixels"});
    allow.push_back({"w740_advanced*", 0, -1,
                     "the list's first column is 45 pixels wide for \"Channel\", one pixel short on each side"});
    return allow;
}

std::vector<SLayoutWindow<W740Layout>> W740Layout::MakeWindows()
{
    using W = SLayoutWindow<W740Layout>;
    auto page = [](int n) {
        return [n](W740Layout& t) { t.view->ShowPage(n, TRUE); };
    };
    auto main = [](W740Layout& t) { return t.Main(); };
    auto command = [](UINT id) { return [id](W740Layout& t) { Command(t, id); }; };
    return {
        W{"input", page(0), main},
        // The input page switched to the parametric equaliser.
        W{"input_peq",
          [](W740Layout& t) {
              AfxSetMessageBoxHandler([](const CString&, UINT, UINT) { return IDYES; });
              t.view->ShowPage(0, TRUE);
              t.view->m_pageInput->SendMessage(WM_COMMAND, CInPutDlg::kEqModeId, 0);
          },
          main},
        W{"output", page(1), main},
        W{"level", page(2), main},
        W{"transfer", [](W740Layout&) { g_pTransferDlg->ShowWindow(SW_SHOWNOACTIVATE); },
          [](W740Layout&) -> CWnd* { return g_pTransferDlg; }},
        W{"presets_load", command(CQE305View::kCmdLoadMachinePreset), nullptr},
        W{"presets_save", command(CQE305View::kCmdSaveMachinePreset), nullptr},
        W{"presets_delete", command(CQE305View::kCmdDeleteMachinePreset), nullptr},
        W{"system", command(8803), nullptr},
        W{"advanced", command(CQE305View::kCmdAdvanced), nullptr},
        W{"about", command(w740::CW740View::kCmdAbout), nullptr},
        W{"firmware", command(727), nullptr},
        W{"exit", command(2773), nullptr},
        // The editor's own message box, as the equaliser mode key asks
        // before switching.
        W{"box",
          [](W740Layout& t) {
              AfxSetMessageBoxHandler({});
              t.view->ShowPage(0, TRUE);
              t.view->m_pageInput->SendMessage(WM_COMMAND, CInPutDlg::kEqModeId, 0);
          },
          nullptr},
        W{"report", [](W740Layout& t) { t.view->ShowReport(); }, nullptr},
        W{"preset_name",
          [](W740Layout& t) {
              CSaveDlg dlg(t.view->m_pageOutput.get());
              dlg.m_nPreset = 1;
              dlg.DoModal();
          },
          nullptr},
        W{"all_link",
          [](W740Layout& t) {
              CAll_Link_Dlg dlg(t.view->m_pageOutput.get());
              dlg.DoModal();
          },
          nullptr},
        W{"remap",
          [](W740Layout& t) {
              CReMap_Dlg dlg(t.view->m_pageOutput.get());
              dlg.DoModal();
          },
          nullptr},
    };
}

const std::vector<SLayoutWindow<W740Layout>>& W740Layout::Windows()
{
    static const auto windows = MakeWindows();
    return windows;
}

TEST_P(W740Layout, EveryControlLiesWholeInItsPlace)
{
    Run<W740Layout>(*this, Windows()[static_cast<size_t>(std::get<0>(GetParam()))], "w740", Allowed());
}

INSTANTIATE_TEST_SUITE_P(Windows, W740Layout,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(W740Layout::Windows().size())),
                                            ::testing::Values(0, 1)),
                         LayoutCaseNames(W740Layout::Windows()));

}  // namespace
}  // namespace w740test
