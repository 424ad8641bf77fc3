// "W740": its main window on each page and every dialog it opens, each
// control inside its place, in both languages.
#include "W740Fixture.h"
#include "controls/InMode_Dlg.h"
#include "model/ViewState.h"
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

// The input page as the editor shows it once linked: the digital and
// Bluetooth pictures overlap, and the Bluetooth one keeps the pixels it found
// under itself when the window first showed, the digital picture latched
// (the music input of the start-up). So its left edge shows that latch
// whatever the processor chose since, however fast the read-back came.
class W740FirstShowing : public W740Layout {};

TEST_F(W740FirstShowing, BluetoothPictureKeepsTheDigitalLatchOfTheStartUp)
{
    StartLinked();
    ASSERT_NE(g_selectedMusicInput, 0);  // the processor chose another input
    CInMode_Dlg& bar = view->m_pageInput->Bar();
    CBtnPng* digital = bar.ButtonById(2705);
    CBtnPng* bluetooth = bar.ButtonById(2715);
    ASSERT_TRUE(digital && bluetooth);
    CRect d, b, overlap;
    digital->GetWindowRect(&d);
    bluetooth->GetWindowRect(&b);
    ASSERT_TRUE(overlap.IntersectRect(d, b));
    Main()->ScreenToClient(&overlap);
    std::vector<COLORREF> linked;
    for (int y = overlap.top; y < overlap.bottom; ++y)
        linked.push_back(CUiHarness::Pixel(Main(), overlap.left, y));
    // The digital picture latched, alone: what lay under the Bluetooth one.
    // The link stopped first: a status report the processor sent before it
    // had the click would latch its own choice again meanwhile.
    view->m_link.StopLink();
    ui.RunUntilIdle();
    ui.Click(digital, CPoint(10, 10));
    ui.RunUntilIdle();
    ASSERT_TRUE(digital->GetSelected());
    bar.ShowChannel2Button(SW_HIDE);
    ui.RunUntilIdle();
    for (int y = overlap.top; y < overlap.bottom; ++y) {
        const COLORREF latched = CUiHarness::Pixel(Main(), overlap.left, y);
        EXPECT_EQ(linked[static_cast<size_t>(y - overlap.top)], latched) << "row " << y;
    }
}

}  // namespace
}  // namespace w740test
