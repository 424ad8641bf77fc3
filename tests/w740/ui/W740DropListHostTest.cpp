// "W740" under the Qt host, linked to the simulated processor: the output
// page's crossover selectors, opened by a click on the editor's own window
// and closed each way a desktop closes a list; Return takes the row as a
// click on it does, the same frames sent.
#include "W740Fixture.h"
#include "shell/EditorListsTest.h"

namespace {

class W740DropListHostTest : public editortest::CEditorListsTest<w740test::W740Test> {
protected:
    void Prepare(dspsim::CSimProcessor& sim) override { sim.Image().SetVersionText("MPK2-WV2.04"); }
    void ShowOutputPage() override
    {
        view->ShowPage(1, TRUE);
        ui.RunUntilIdle();
    }
};

TEST_F(W740DropListHostTest, TheOutputPagesSelectorsCloseAsOnADesktop)
{
    COutputDlg& page = *view->m_pageOutput;
    ASSERT_TRUE(page.IsWindowVisible());
    for (auto [name, box] : {std::pair<const char*, CComBoxBtn*>{"w740_highpass_design", &page.HpfDesign()},
                             {"w740_lowpass_slope", &page.LpfSlope()}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(box->IsWindowVisible());
        testsupport::CheckTheWaysOfClosing(ui, Selector(name, *box), SCREENSHOT_DIR);
    }
}

}  // namespace
