// "DSP QE305": its main window on each page and every dialog it opens, each
// control inside its place, in both languages.
#include "LayoutWindows.h"
#include "controls/LinkDlgs.h"
#include "pages/OutputDlg.h"
#include "platform/ui/WinApp.h"

namespace editortest {
namespace {

// The parameters are an index into Windows() and 0 or 1 for the language. Command opens a window
// as the menu would, by a WM_COMMAND sent to the view.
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
    std::vector<testsupport::LayoutAllow> allow = LineAAllowed("qe305");
    for (int n = 0; n < 15; ++n)
        allow.push_back({"qe305_input*", 3500 + n, -1,
                         "the band numbers are drawn in an 18-pixel font in labels 8 units tall; the digits, "
                         "which have no descenders, show whole"});
    // The entry names both controls of a pair, counted by the same n: for n = 14 it is 3864 over
    // 3914. Change one base id without the other and the wrong pairs are let through.
    for (int n = 0; n < 15; ++n)
        allow.push_back({"qe305_input*", 3850 + n, 3900 + n,
                         "in graphic mode the faders are 121 pixels tall from the Q row, 10 pixels past the top of "
                         "the bypass lamps under them"});
    for (int n = 0; n < 10; ++n)
        allow.push_back({"qe305_output*", 5280 + n, -1,
                         "the band numbers are drawn in an 18-pixel font in labels 16 units tall; the digits show "
                         "whole"});
    // Paired as the faders are: output 0 is 2791 with 2696, output 7 is 2798 with 2703.
    for (int n = 0; n < 8; ++n)
        allow.push_back({"qe305_level*", 2791 + n, 2696 + n,
                         "an output without a role shows its placeholder 10 units above its role label, each "
                         "with the 23-pixel role picture"});
    return allow;
}

std::vector<SLayoutWindow<QE305Layout>> QE305Layout::MakeWindows()
{
    using W = SLayoutWindow<QE305Layout>;
    std::vector<W> windows = LineAWindows<QE305Layout>();
    windows.insert(windows.end(), {
        W{"help", [](QE305Layout& t) { Command(t, 8802); }, nullptr},
        W{"about", [](QE305Layout& t) { t.Main()->SendMessage(WM_COMMAND, ID_APP_ABOUT, 0); }, nullptr},
        W{"pair_link",
          [](QE305Layout& t) {
              // The dialog lives on this stack frame, so DoModal has to return, with the dialog
              // closed, before the opener does.
              CCH_Link_Dlg dlg(t.view->m_pageOutput.get());
              dlg.DoModal();
          },
          nullptr},
    });
    return windows;
}

// The table is built at the first call and kept. The suite's range, its case names and the test
// body all index this one table, so a number means the same window in each.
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
