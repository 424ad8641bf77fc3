// The parameter report's template: the print and export buttons above the
// report list.
#include "platform/ui/ControlDefs.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/ListCtrl.h"
#include "resources/Resources.h"
#include "resources/TemplateFrame.h"

// Builds the report dialog's template on the first call and returns the same static object from
// then on; the registration below ties this function to dialog id 102.
const SDialogTemplate& ReportDialogTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(kPopupDialog, 377, 247, "参数值显示", "System", 8);
        constexpr DWORD kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
        // Both buttons end at y 19 (7 + 12), two units above the list's top at 21.
        d.Add(WC_BUTTON, "打印", 1366, 16, 7, 50, 12, kPush)
            .Add(WC_BUTTON, "导出Excel", 1369, 130, 7, 50, 12, kPush)
            .Add(WC_LISTVIEW, "List1", 1367, 7, 21, 365, 218, WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT);
        return d;
    }();
    return t;
}

void RegisterReportDialogTemplate()
{
    RegisterDialogTemplate<&ReportDialogTemplate>(102);
}
