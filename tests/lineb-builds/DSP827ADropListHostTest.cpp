// "DSP827A" under the Qt host: the delay unit list (Ms, Cm, In) on the
// editor's own form, opened by a click and closed each way a desktop closes
// a list; Return takes the row as a click on it does, the delays then shown
// in the unit taken.
#include <string>

#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827View.h"
#include "support/DropListWays.h"
#include "support/HostInput.h"
#include "support/SkinnedDropList.h"
#include "tests/lineb-builds/DSP827AFixture.h"

namespace {

using DSP827ADropListHostTest = DSP827AFixture;

TEST_F(DSP827ADropListHostTest, TheDelayUnitListClosesAsOnADesktop)
{
    lineb::CDSP827View* view = StartForm();
    ASSERT_NE(view, nullptr);
    CComBoxBtn& box = view->Delays().m_comboDelayUnit;
    ASSERT_TRUE(box.IsWindowVisible());
    CWnd& delay = view->Delays().m_editDelay[0];
    testsupport::SDropListOnScreen list = testsupport::SkinnedSelectorOnScreen("dsp827a_delay_unit", box);
    list.elsewhere = testsupport::ScreenOf(view, CPoint(600, 12));
    list.settle = [] {};
    list.outcome = [&box, &delay] {
        CString text, shown;
        box.GetWindowText(text);
        delay.GetWindowText(shown);
        return std::string(text.GetString()) + " unit " + std::to_string(lineb::g_delayUnit) + " delay " +
               shown.GetString();
    };
    EXPECT_EQ(testsupport::CheckTheWaysOfClosing(ui, list, SCREENSHOT_DIR), "Cm unit 1 delay 0");
    StopForm();
}

}  // namespace
