// The machine preset dialogs: the list of the processor's stored presets,
// the preset name question and the output page's preset-slot panel.
#include "platform/ui/ControlDefs.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/TemplateFrame.h"

namespace {

constexpr DWORD kPresetChild = WS_VISIBLE;
constexpr DWORD kPresetButton = kPresetChild | WS_TABSTOP;

}  // namespace

// The stored presets' list: the grid of numbers and names (a heading row,
// six presets), the mode's action key and Quit.
const SDialogTemplate& PresetListTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(kPopupDialog | DS_CENTER, 220, 132, "Load Machine Preset", "Arial", 9);
        d.Add("CellGridWnd", "", 2724, 7, 7, 206, 98, kPresetButton | WS_BORDER)
            .Add(WC_BUTTON, "Load", 2727, 52, 111, 50, 15, kPresetButton)
            .Add(WC_BUTTON, "Quit", IDCANCEL, 118, 111, 50, 15, kPresetButton);
        return d;
    }();
    return t;
}

// The name a machine preset is stored under: its number, the name field,
// OK and Cancel.
const SDialogTemplate& PresetNameTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(kPopupDialog | DS_CENTER, 180, 62, "Please enter the preset name", "Arial", 9);
        d.Add(WC_STATIC, "No.1", 2725, 10, 14, 40, 10, kPresetChild)
            .Add(WC_EDIT, "", 2726, 52, 12, 118, 13, kPresetButton | WS_BORDER | ES_AUTOHSCROLL)
            .Add(WC_BUTTON, "OK", IDOK, 40, 38, 50, 14, kPresetButton | BS_DEFPUSHBUTTON)
            .Add(WC_BUTTON, "Cancel", IDCANCEL, 100, 38, 50, 14, kPresetButton);
        return d;
    }();
    return t;
}

// The preset-slot panel (183 x 98 pixels on the page): the two mode keys
// under their labels on the background, six slot keys (a seventh hidden and
// disabled), the file keys. The keys take their bitmaps' sizes; the panel
// places them in pixels.
const SDialogTemplate& SlotPanelTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(WS_CHILD | WS_CLIPCHILDREN | DS_SETFONT, 146, 52, "", "Arial", 8);
        // Plain push buttons: the bitmap buttons draw themselves.
        constexpr DWORD kOwner = kPresetButton;
        d.Add(WC_BUTTON, "", 2831, 4, 10, 64, 8, kOwner)
            .Add(WC_BUTTON, "", 2832, 77, 10, 64, 8, kOwner);
        for (int k = 0; k < 6; ++k)
            d.Add(WC_BUTTON, "", static_cast<UINT>(2833 + k), 4 + 46 * (k % 3), 21 + 11 * (k / 3), 44, 9, kOwner);
        d.Add(WC_BUTTON, "", 2839, 0, 0, 44, 9, WS_DISABLED)
            .Add(WC_BUTTON, "", 2840, 4, 42, 67, 8, kOwner)
            .Add(WC_BUTTON, "", 2841, 74, 42, 67, 8, kOwner);
        return d;
    }();
    return t;
}
