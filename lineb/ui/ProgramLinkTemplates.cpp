/*
 * Builds three dialog templates in code. Each is made on the first call, kept in a function-local
 * static and returned by reference, so callers share one object that lasts as long as the program.
 * The order of the Add calls matters: it sets the tab order, and a radio group runs from a control
 * with WS_GROUP up to the next one that has it.
 */
#include "lineb/ui/ProgramLinkTemplates.h"

#include "platform/ui/ControlDefs.h"
#include "platform/ui/ListCtrl.h"
#include "resources/TemplateFrame.h"

namespace lineb {

namespace {

// The three styles build on each other: visible, then reachable by Tab, then a radio that clears
// the others of its group when chosen.
constexpr DWORD kListChild = WS_VISIBLE;
constexpr DWORD kListButton = kListChild | WS_TABSTOP;
constexpr DWORD kListRadio = kListButton | BS_AUTORADIOBUTTON;

}  // namespace

// The list of stored programs with the name field over it and its keys under
// it, the file group on the right. The two scene radios stay hidden past
// the width the dialog is cut to when it opens.
const SDialogTemplate& LineBProgramListTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(kPopupDialog | DS_CENTER, 380, 162, "Program", "System", 8);
        // The ids must equal the constants in CProgramDlg, which attaches its members by them.
        // Radio 1540 opens its group before 1538, and 1541 before 1539, which gives "all" the
        // index 0 in the list's data exchange; swapping such a pair would swap the meaning.
        // WS_GROUP on the keys 1553 and 1542 ends the radio group above each. The last two radios
        // leave out kListRadio and thereby WS_VISIBLE.
        d.Add(WC_STATIC, "ID:", 1847, 8, 11, 24, 10, kListChild)
            .Add(WC_STATIC, "1", 1537, 33, 11, 12, 10, kListChild)
            .Add(WC_STATIC, "Name:", 1971, 47, 11, 31, 10, kListChild)
            .Add(WC_EDIT, "", 1002, 80, 9, 46, 13, kListButton | WS_BORDER | ES_AUTOHSCROLL)
            .Add(WC_LISTVIEW, "", 1534, 11, 33, 115, 100,
                 kListButton | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS)
            .Add(WC_BUTTON, "Store", 1557, 11, 139, 35, 14, kListButton)
            .Add(WC_BUTTON, "Recall", 1543, 51, 139, 35, 14, kListButton)
            .Add(WC_BUTTON, "Delete", 1544, 91, 139, 35, 14, kListButton)
            .Add(WC_BUTTON, "PC Program", 1532, 136, 28, 106, 125, kListChild | BS_GROUPBOX)
            .Add(WC_BUTTON, "Recall all data from PC", 1540, 142, 42, 96, 10, kListRadio | WS_GROUP)
            .Add(WC_BUTTON, "Recall data from PC", 1538, 142, 56, 96, 10, kListRadio)
            .Add(WC_BUTTON, "Recall", 1553, 170, 70, 40, 14, kListButton | WS_GROUP)
            .Add(WC_BUTTON, "Store all data to PC", 1541, 142, 94, 96, 10, kListRadio | WS_GROUP)
            .Add(WC_BUTTON, "Store data to PC", 1539, 142, 108, 96, 10, kListRadio)
            .Add(WC_BUTTON, "Store", 1542, 170, 122, 40, 14, kListButton | WS_GROUP)
            .Add(WC_BUTTON, "Recall Scene data form Device", 1533, 262, 42, 110, 10,
                 WS_TABSTOP | BS_AUTORADIOBUTTON | WS_GROUP)
            .Add(WC_BUTTON, "Store Scene data to Device", 1536, 262, 56, 110, 10, WS_TABSTOP | BS_AUTORADIOBUTTON);
        return d;
    }();
    return t;
}

const SDialogTemplate& LineBAllLinkTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(kPopupDialog | DS_CENTER, 187, 139, "Grouping of all channel", "Arial", 10);
        // The ids 2251 to 2256 follow the channels 1 to 6, and the rows step by 15 units from 22
        // to 97. All six form one group, closed by WS_GROUP on OK, so choosing one clears the
        // rest.
        d.Add(WC_STATIC, "Which channel data should be applied? ", 2277, 10, 8, 170, 9, kListChild)
            .Add(WC_BUTTON, "CH1.Front Left  be applied?", 2251, 10, 22, 104, 10, kListRadio | WS_GROUP)
            .Add(WC_BUTTON, "CH2.Front Right be applied?", 2252, 10, 37, 107, 10, kListRadio)
            .Add(WC_BUTTON, "CH3.Rear Left be applied?", 2253, 10, 52, 101, 10, kListRadio)
            .Add(WC_BUTTON, "CH4.Rear Right be applied?", 2254, 10, 67, 106, 10, kListRadio)
            .Add(WC_BUTTON, "CH5.Center be applied?", 2255, 10, 82, 111, 10, kListRadio)
            .Add(WC_BUTTON, "CH6.Sub be applied?", 2256, 10, 97, 86, 10, kListRadio)
            .Add(WC_BUTTON, "OK", IDOK, 67, 117, 50, 14, kListButton | BS_DEFPUSHBUTTON | WS_GROUP)
            .Add(WC_BUTTON, "Cancel", IDCANCEL, 131, 117, 50, 14, kListButton);
        return d;
    }();
    return t;
}

const SDialogTemplate& LineBPairLinkTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(kPopupDialog | DS_CENTER, 189, 96, "Link", "Arial", 10);
        // Both radios start without text, so the dialog that uses this template has to caption
        // them. 2259 is added first and is therefore the upper one and index 0 of the group,
        // although its id is the higher.
        d.Add(WC_STATIC, "Which channel data should be applied? ", 2279, 6, 11, 150, 14, kListChild)
            .Add(WC_BUTTON, "", 2259, 6, 33, 138, 8, kListRadio | WS_GROUP)
            .Add(WC_BUTTON, "", 2258, 6, 49, 139, 8, kListRadio)
            .Add(WC_BUTTON, "OK", IDOK, 56, 79, 50, 14, kListButton | BS_DEFPUSHBUTTON | WS_GROUP)
            .Add(WC_BUTTON, "Cancel", IDCANCEL, 112, 79, 50, 14, kListButton);
        return d;
    }();
    return t;
}

}  // namespace lineb
