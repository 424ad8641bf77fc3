// "W740": its main window on each page and every dialog it opens, each
// control inside its place, in both languages.
#include "W740Fixture.h"
#include "controls/LinkDlgs.h"
#include "pages/OutputDlg.h"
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

std::vector<SLayoutWindow<W740Layout>> W740Layout::MakeWindows()
{
    using W = SLayoutWindow<W740Layout>;
    std::vector<W> windows = LineAWindows<W740Layout>();
    windows.insert(windows.end(), {
        W{"about", [](W740Layout& t) { Command(t, w740::CW740View::kCmdAbout); }, nullptr},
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
    });
    return windows;
}

const std::vector<SLayoutWindow<W740Layout>>& W740Layout::Windows()
{
    static const auto windows = MakeWindows();
    return windows;
}

TEST_P(W740Layout, EveryControlLiesWholeInItsPlace)
{
    Run<W740Layout>(*this, Windows()[static_cast<size_t>(std::get<0>(GetParam()))], "w740",
                    editortest::LineAAllowed("w740"));
}

INSTANTIATE_TEST_SUITE_P(Windows, W740Layout,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(W740Layout::Windows().size())),
                                            ::testing::Values(0, 1)),
                         LayoutCaseNames(W740Layout::Windows()));

}  // namespace
}  // namespace w740test
