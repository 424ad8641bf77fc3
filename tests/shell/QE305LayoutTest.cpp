// "DSP QE305": its main window on each page and every dialog it opens, each
// control inside its place, in both languages.
#include "LayoutWindows.h"
#include "pages/LinkDlgs.h"
#include "pages/MachinePresetDlgs.h"
#include "pages/InPutDlg.h"
#include "pages/OutputDlg.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/WinApp.h"

namespace editortest {
namespace {

class QE305Layout : public LayoutTest<EditorTest> {
public:
    static const std::vector<SLayoutWindow<QE305Layout>>& Windows();

protected:
    static void Command(QE305Layout& t, UINT id) { t.view->SendMessage(WM_COMMAND, id, 0); }
    static std::vector<SLayoutWindow<QE305Layout>> MakeWindows();
};

// What the form places so: kept as it is, with the reason.
std::vector<testsupport::LayoutAllow> Allowed()
{
    std::vector<testsupport::LayoutAllow> allow;
    for (const char* page : {"qe305_input*", "qe305_output*", "qe305_level*"})
        allow.push_back({page, 0, -1,
                         "the child frame is made 1254 x 775 at (0, 0), past the main window's client area; the "
                         "main view it holds fits"});
    for (int n = 0; n < 15; ++n)
        allow.push_back({"qe305_input*", 3500 + n, -1,
                         "the band numbers are drawn in an 18-pixel font in labels 8 units tall; the digits, "
                         "which have no descenders, show whole"});
    allow.push_back({"qe305_input*", 2705, 2715,
                     "the digital input's 120-pixel picture is wider than the 75 units to the Bluetooth key; the "
                     "two pictures' soft edges lie over each other by 8 pixels"});
    for (int n = 0; n < 15; ++n)
        allow.push_back({"qe305_input*", 3850 + n, 3900 + n,
                         "in graphic mode the faders are 121 pixels tall from the Q row, 10 pixels past the top of "
                         "the bypass lamps under them"});
    for (int n = 0; n < 10; ++n)
        allow.push_back({"qe305_output*", 5280 + n, -1,
                         "the band numbers are drawn in an 18-pixel font in labels 16 units tall; the digits show "
                         "whole"});
    for (int n = 0; n < 8; ++n)
        allow.push_back({"qe305_level*", 2791 + n, 2696 + n,
                         "an output without a role shows its placeholder 10 units above its role label, each "
                         "with the 23-pixel role picture"});
    for (int id : {5601, 5602, 5604, 5605})
        allow.push_back({"qe305_system*", id, -1,
                         "\"At.Time\" and \"Re.Time\" in captions 28 units wide, left of the boxes; the last "
                         "letters are cut by up to 7 pixels"});
    allow.push_back({"qe305_advanced*", 0, -1,
                     "the list's first column is 45 pixels wide for \"Channel\", one pixel short on each side"});
    return allow;
}

std::vector<SLayoutWindow<QE305Layout>> QE305Layout::MakeWindows()
{
    using W = SLayoutWindow<QE305Layout>;
    auto page = [](int n) {
        return [n](QE305Layout& t) { t.view->ShowPage(n, TRUE); };
    };
    auto main = [](QE305Layout& t) { return t.Main(); };
    auto command = [](UINT id) { return [id](QE305Layout& t) { Command(t, id); }; };
    return {
        W{"input", page(0), main},
        // The input page switched to the parametric equaliser.
        W{"input_peq",
          [](QE305Layout& t) {
              AfxSetMessageBoxHandler([](const CString&, UINT, UINT) { return IDYES; });
              t.view->ShowPage(0, TRUE);
              t.view->m_pageInput->SendMessage(WM_COMMAND, CInPutDlg::kEqModeId, 0);
          },
          main},
        W{"output", page(1), main},
        W{"level", page(2), main},
        W{"transfer", [](QE305Layout&) { g_pTransferDlg->ShowWindow(SW_SHOWNOACTIVATE); },
          [](QE305Layout&) -> CWnd* { return g_pTransferDlg; }},
        W{"presets_load", command(CQE305View::kCmdLoadMachinePreset), nullptr},
        W{"presets_save", command(CQE305View::kCmdSaveMachinePreset), nullptr},
        W{"presets_delete", command(CQE305View::kCmdDeleteMachinePreset), nullptr},
        W{"system", command(8803), nullptr},
        W{"advanced", command(CQE305View::kCmdAdvanced), nullptr},
        W{"help", command(8802), nullptr},
        W{"firmware", command(727), nullptr},
        W{"exit", command(2773), nullptr},
        W{"about", [](QE305Layout& t) { t.Main()->SendMessage(WM_COMMAND, ID_APP_ABOUT, 0); }, nullptr},
        // The editor's own message box, as the equaliser mode key asks
        // before switching.
        W{"box",
          [](QE305Layout& t) {
              AfxSetMessageBoxHandler({});
              t.view->ShowPage(0, TRUE);
              t.view->m_pageInput->SendMessage(WM_COMMAND, CInPutDlg::kEqModeId, 0);
          },
          nullptr},
        W{"report", [](QE305Layout& t) { t.view->ShowReport(); }, nullptr},
        W{"preset_name",
          [](QE305Layout& t) {
              CSaveDlg dlg(t.view->m_pageOutput.get());
              dlg.m_nPreset = 1;
              dlg.DoModal();
          },
          nullptr},
        W{"pair_link",
          [](QE305Layout& t) {
              CCH_Link_Dlg dlg(t.view->m_pageOutput.get());
              dlg.DoModal();
          },
          nullptr},
    };
}

const std::vector<SLayoutWindow<QE305Layout>>& QE305Layout::Windows()
{
    static const auto windows = MakeWindows();
    return windows;
}

TEST_P(QE305Layout, EveryControlLiesWholeInItsPlace)
{
    Run<QE305Layout>(*this, Windows()[static_cast<size_t>(std::get<0>(GetParam()))], "qe305", Allowed());
}

INSTANTIATE_TEST_SUITE_P(Windows, QE305Layout,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(QE305Layout::Windows().size())),
                                            ::testing::Values(0, 1)),
                         LayoutCaseNames(QE305Layout::Windows()));

}  // namespace
}  // namespace editortest
