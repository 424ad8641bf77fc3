// The help dialog: the picture at the top left, the processor's version and
// the software's label beside it, the identity field, then the language,
// firmware and quit keys; the web link and two spare labels stay hidden.
// The upgrade dialog: the update file in its frame, the status line, the bar
// and the keys; the window is cut to 385 x 220 pixels when it opens, so
// everything lies in the top left 190 x 85 units.
#include "lineb/ui/LineBHelpTemplates.h"

#include "platform/ui/Button.h"
#include "platform/ui/ControlDefs.h"
#include "resources/TemplateFrame.h"

namespace lineb {

namespace {

constexpr DWORD kHelpShown = WS_VISIBLE;
constexpr DWORD kHelpKey = kHelpShown | WS_TABSTOP | BS_PUSHBUTTON;

}  // namespace

const SDialogTemplate& LineBHelpTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(kPopupDialog, 203, 72, "Help", "Arial", 10);
        d.Add(WC_EDIT, "", 2298, 77, 40, 123, 11, kHelpShown | WS_BORDER | ES_READONLY | ES_CENTER | ES_AUTOHSCROLL)
            .Add(WC_BUTTON, "", 2278, 6, 58, 50, 13, kHelpKey)
            .Add(WC_STATIC, "", 2065, 0, 6, 107, 34, kHelpShown | SS_BITMAP)
            .Add(WC_STATIC, "http://www.example.com", 1895, 4, 42, 91, 8, SS_NOTIFY)
            .Add(WC_STATIC, "DSP827-1.00(F)     2015", 1894, 111, 20, 89, 8, kHelpShown)
            .Add(WC_BUTTON, "退出", 8804, 144, 58, 50, 13, kHelpKey)
            .Add(WC_STATIC, "Static", 1875, 10, 3, 30, 8, 0)
            .Add(WC_STATIC, "", 1877, 111, 5, 89, 8, kHelpShown)
            .Add(WC_STATIC, "", 1876, 29, 3, 36, 8, 0)
            .Add(WC_BUTTON, "机器软件升级", 1874, 67, 58, 66, 13, kHelpKey);
        return d;
    }();
    return t;
}

const SDialogTemplate& LineBUpgradeTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(kPopupDialog | DS_CENTER, 223, 158, "软件升级", "Arial", 10);
        d.Add(WC_BUTTON, "Hex File", 1889, 5, 4, 180, 32, kHelpShown | BS_GROUPBOX)
            .Add(WC_EDIT, "", 1882, 11, 17, 118, 12, kHelpShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL)
            .Add(WC_BUTTON, "Browse", 1883, 134, 16, 46, 14, kHelpKey)
            .Add(WC_STATIC, "", 1886, 5, 40, 180, 10, kHelpShown | SS_CENTER)
            .Add(PROGRESS_CLASS, "", 1414, 5, 52, 180, 10, kHelpShown)
            .Add(WC_BUTTON, "Update", 1881, 78, 68, 50, 14, kHelpKey)
            .Add(WC_BUTTON, "Cancel", 1891, 134, 68, 50, 14, kHelpKey);
        return d;
    }();
    return t;
}

}  // namespace lineb
