// "DSP QE305" under the Qt host, linked to the simulated processor: the
// output page's crossover selectors, opened by a click on the editor's own
// window and closed each way a desktop closes a list; Return takes the row
// as a click on it does, the same frames sent.
#include "EditorFixture.h"
#include "EditorListsTest.h"

namespace {

class QE305DropListHostTest : public editortest::CEditorListsTest<editortest::EditorTest> {
protected:
    QE305DropListHostTest() { m_prefix = "qe305-lists-"; }
};

TEST_F(QE305DropListHostTest, TheOutputPagesSelectorsCloseAsOnADesktop)
{
    COutputDlg& page = *view->m_pageOutput;
    ASSERT_TRUE(page.IsWindowVisible());
    for (auto [name, box] : {std::pair<const char*, CComBoxBtn*>{"qe305_highpass_design", &page.HpfDesign()},
                             {"qe305_highpass_slope", &page.HpfSlope()}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(box->IsWindowVisible());
        testsupport::CheckTheWaysOfClosing(ui, Selector(name, *box), SCREENSHOT_DIR);
    }
}

}  // namespace
