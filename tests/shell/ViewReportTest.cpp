// The view's ShowReport in the running editor: the report opens modal over
// the main window, without a parent, on the view's current preset, with the
// empty list of this editor, and its commands do nothing.
#include <gmock/gmock.h>

#include "EditorFixture.h"
#include "grid/DataViewDlg.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/HeaderCtrl.h"
#include "support/RecordingDbDriver.h"
#include "support/ScriptedFileChooser.h"
#include "support/ScriptedPrintDialog.h"

namespace {

using namespace editortest;

class ViewReportTest : public EditorTest {};

TEST_F(ViewReportTest, OpensModalOnTheCurrentPresetWithAnEmptyListWhoseCommandsDoNothing)
{
    Start();
    CScriptedPrintDialog printers;
    CScriptedFileChooser files;
    CRecordingDbDriver driver;
    CDataViewDlg* shown = nullptr;
    bool ownerEnabled = true;
    // These locals start at values that the checks below would reject, so a callback that never
    // found the report cannot pass by accident.
    CKTV_Data* data = nullptr;
    CWnd* madeBy = nullptr;
    int items = -1, columns = -1;
    LRESULT refused = 0;
    // ShowReport does not return while the report is open, so this callback does all the looking
    // and clicking. It copies what it sees into the locals, because the window is closed by the
    // time the checks run.
    ui.WhenIdle([&] {
        shown = dynamic_cast<CDataViewDlg*>(CWnd::GetActiveWindow());
        if (!shown)
            return;
        ownerEnabled = Main()->IsWindowEnabled();
        data = shown->m_pData;
        madeBy = shown->m_pView;
        items = shown->m_list.GetItemCount();
        columns = shown->m_list.GetColumnCount();
        shown->m_btnPrint.SendMessage(BM_CLICK);
        shown->m_btnExport.SendMessage(BM_CLICK);
        // The header notice is built by hand and sent to the list as the header would send it. A
        // TRUE answer to a begin-track notice refuses the drag of a column edge.
        NMHEADER nm{{shown->m_list.GetHeaderCtrl()->GetSafeHwnd(), 0, HDN_BEGINTRACKW}, 0, 0, nullptr};
        refused = shown->m_list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
        // Closing the report ends its modal loop; without this ShowReport would keep waiting.
        shown->SendMessage(WM_CLOSE);
    });
    view->ShowReport();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(ui.Stalled());
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(Main()->IsWindowEnabled());
    EXPECT_EQ(data, view->GetModel());
    EXPECT_EQ(madeBy, view);
    EXPECT_EQ(items, 0);
    EXPECT_EQ(columns, 0);
    EXPECT_EQ(refused, TRUE);
    EXPECT_TRUE(printers.requests.empty());
    EXPECT_TRUE(files.requests.empty());
    EXPECT_TRUE(driver.log.connects.empty());
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
