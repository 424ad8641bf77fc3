#include "w740/ui/OutStripResources.h"

#include "platform/ui/ControlDefs.h"
#include "resources/TemplateFrame.h"

namespace w740 {

// One line: the role button and the on button side by side.
const SDialogTemplate& OutRouteTemplate()
{
    static const SDialogTemplate t = [] {
        constexpr DWORD kShownButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
        SDialogTemplate d = MakeTemplate(WS_CHILD | DS_SETFONT, 166, 21, "", "Arial", 7);
        d.Add(WC_BUTTON, "", 2636, 39, 5, 45, 10, kShownButton | BS_CENTER)
            .Add(WC_BUTTON, "", 1001, 125, 5, 25, 10, kShownButton);
        return d;
    }();
    return t;
}

std::vector<SResourceTableEntry> OutStripResourceRows()
{
    return {{RT_DIALOG, 110, &OutRouteTemplate()}};
}

}  // namespace w740
