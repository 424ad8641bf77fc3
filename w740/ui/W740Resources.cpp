#include "w740/ui/W740Resources.h"

#include "w740/ui/OutStripResources.h"
#include "w740/ui/OutputPageResources.h"
#include "w740/ui/PageTemplates.h"

#include "platform/ui/ControlDefs.h"
#include "platform/ui/RuntimeClass.h"
#include "platform/ui/TabCtrl.h"
#include "resources/DialogTemplates.h"
#include "resources/TemplateFrame.h"

namespace w740 {

namespace {

constexpr DWORD kW740Shown = WS_VISIBLE;

// The main form: the three page keys side by side at the top left, the
// link text in the middle (wide enough for the longer English text beside
// the indicator's right inset), the preset-menu, settings and connect keys and
// the window glyphs at the right, the tab area below: as wide as the pages'
// backgrounds (1248 px) and deep enough (647 px) for the input page's channel
// bar, yet inside the window's client area.
const SDialogTemplate& W740FormTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(WS_CHILD | DS_SETFONT, 873, 415, "", "Arial", 8);
        // Two-state keys are owner-drawn in the template; bitmap buttons
        // are push buttons that make themselves owner-drawn.
        constexpr DWORD kKey = kW740Shown | WS_TABSTOP | BS_OWNERDRAW;
        constexpr DWORD kHiddenKey = WS_TABSTOP | BS_OWNERDRAW;
        constexpr DWORD kBitKey = kW740Shown | WS_TABSTOP | BS_PUSHBUTTON;
        d.Add(WC_BUTTON, "]", 1413, 772, 15, 38, 12, kKey)
            .Add(WC_TABCONTROL, "Tab1", 1368, 0, 33, 832, 398, kW740Shown | WS_TABSTOP)
            .Add(WC_BUTTON, "]", 8801, 584, 15, 38, 12, kKey)
            .Add(WC_BUTTON, "System", 8803, 663, 71, 38, 12, kHiddenKey)
            .Add(WC_BUTTON, "Report", 8804, 590, 72, 48, 17, kHiddenKey)
            .Add(PROGRESS_CLASS, "Progress1", 1414, 812, 14, 9, 13, 0)
            .Add(WC_EDIT, "", 1002, 823, 16, 6, 12, WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL)
            .Add(WC_BUTTON, "]", 8802, 645, 15, 38, 12, kKey)
            .Add(WC_BUTTON, "1", 2066, 767, 56, 8, 8, kHiddenKey)
            .Add(WC_BUTTON, "2", 2067, 781, 56, 8, 8, kHiddenKey)
            .Add(WC_BUTTON, "3", 2068, 793, 56, 8, 8, kHiddenKey)
            .Add(WC_BUTTON, "4", 2069, 805, 55, 8, 8, kHiddenKey)
            .Add(WC_BUTTON, "", 2562, 118, 8, 80, 14, kBitKey)
            .Add(WC_BUTTON, "", 2561, 199, 8, 80, 14, kBitKey)
            .Add(WC_BUTTON, "", 2563, 279, 8, 80, 14, kBitKey)
            .Add(WC_BUTTON, "AAAAAA", 2770, 87, 1, 50, 11, WS_TABSTOP | BS_PUSHBUTTON | WS_DISABLED)
            .Add(WC_BUTTON, "", 2772, 790, 1, 13, 10, kBitKey)
            .Add(WC_BUTTON, "", 2773, 809, 1, 13, 10, kBitKey)
            .Add(WC_BUTTON, "未连接设备", 2776, 384, 15, 150, 14,
                 kW740Shown | BS_PUSHBUTTON | BS_CENTER | WS_DISABLED);
        return d;
    }();
    return t;
}

// The About box: the picture on the left, the version lines beside it, the
// Quit key below; the help key stays hidden.
const SDialogTemplate& W740AboutTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(kPopupDialog | DS_CENTER, 203, 84, "Help", "Arial", 9);
        constexpr DWORD kAboutKey = WS_TABSTOP | BS_PUSHBUTTON;
        d.Add(WC_BUTTON, "机器软件升级", 1874, 146, 65, 50, 14, kW740Shown | kAboutKey)
            .Add(WC_STATIC, "", 2065, 1, 12, 73, 61, kW740Shown | SS_BITMAP)
            .Add(WC_STATIC, "", 1894, 84, 39, 108, 8, kW740Shown)
            .Add(WC_STATIC, "Static", 1875, 85, 29, 112, 8, kW740Shown)
            .Add(WC_STATIC, "", 1876, 83, 5, 63, 8, kW740Shown)
            .Add(WC_STATIC, "", 1877, 85, 19, 112, 8, kW740Shown)
            .Add(WC_BUTTON, "退出", 8802, 147, 65, 50, 14, kAboutKey)
            .Add(WC_STATIC, "", 1895, 84, 50, 119, 8, 0);
        return d;
    }();
    return t;
}

const char kW740Title[] = "W740";
const char kW740DocumentStrings[] = "\nW740\nW740\n\n\nW740.Document\nW740 Document";

}  // namespace

const SResourceOverlay& W740ResourceOverlay()
{
    static const SResourceOverlay overlay = [] {
        SResourceOverlay o;
        o.artworkSet = "W740";
        o.tables = {
            {RT_DIALOG, 101, &W740FormTemplate()},
            // Line A's message box under W740's own id.
            {RT_DIALOG, 115, &MessageBoxTemplate()},
            {RT_DIALOG, 269, &W740AboutTemplate()},
            {RT_STRING, AFX_IDS_APP_TITLE, kW740Title},
            {RT_STRING, 129, kW740DocumentStrings},
        };
        for (const SResourceTableEntry& row : OutStripResourceRows())
            o.tables.push_back(row);
        for (const SResourceTableEntry& row : OutputPageResourceRows())
            o.tables.push_back(row);
        for (const SResourceTableEntry& row : PageTemplateRows())
            o.tables.push_back(row);
        return o;
    }();
    return overlay;
}

}  // namespace w740
