// "W740": its main window on each page and every dialog it opens, each
// control inside its place, in both languages.
#include <algorithm>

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

// The input page's keys stand inside the panels its background draws under
// them: no panel's edge runs through a group of keys, between them or in a
// few pixels around them.
class W740Panels : public W740Layout {};

TEST_F(W740Panels, TheInputPagesKeyGroupsLieInsideTheirPanels)
{
    StartLinked();
    view->ShowPage(0, TRUE);
    ui.RunUntilIdle();
    CWnd* page = view->m_pageInput.get();
    ASSERT_NE(page, nullptr);
    const COLORREF edge = RGB(0x50, 0x58, 0x62);  // a panel's outer edge
    struct SGroup {
        const char* name;
        std::vector<UINT> keys;
    };
    const SGroup groups[] = {
        {"MODE", {3980, 3981}},
        {"SOURCE", {3960, 3961, 3962, 3963, 3964, 3965}},
        {"CHANNELS", {3956, 3957, 3958}},
        {"EQ", {3940, 3950, 3951}},
        {"INPUT", {3967, 3953}},
    };
    for (const SGroup& g : groups) {
        SCOPED_TRACE(g.name);
        std::vector<CRect> keys;
        CRect around;
        for (UINT id : g.keys) {
            CWnd* key = page->GetDlgItem(static_cast<int>(id));
            ASSERT_TRUE(key && key->IsWindowVisible()) << id;
            CRect r;
            key->GetWindowRect(&r);
            page->ScreenToClient(&r);
            keys.push_back(r);
            around = keys.size() == 1 ? r : CRect(std::min(around.left, r.left), std::min(around.top, r.top),
                                                  std::max(around.right, r.right), std::max(around.bottom, r.bottom));
        }
        around.InflateRect(4, 4);
        int edges = 0;
        for (int y = around.top; y < around.bottom; ++y) {
            for (int x = around.left; x < around.right; ++x) {
                const bool onKey =
                    std::any_of(keys.begin(), keys.end(), [&](const CRect& r) { return r.PtInRect(CPoint(x, y)); });
                if (!onKey && CUiHarness::Pixel(page, x, y) == edge)
                    ++edges;
            }
        }
        EXPECT_EQ(edges, 0) << "pixels of a panel's edge around the keys " << around.left << "," << around.top << "-"
                            << around.right << "," << around.bottom;
    }
}

}  // namespace
}  // namespace w740test
