/*
 * Builds the launcher's window template, resource overlay and editor profile as function-local
 * statics, each made on the first call and shared by reference afterwards. The profile points at
 * the overlay, and the overlay's dialog row points at the template, so asking for the profile
 * builds all three in turn. Those pointers need their targets to live as long as the program,
 * which the statics ensure.
 */
#include "launcher/LauncherResources.h"

#include "apps/EditorList.h"
#include "editor/EditorProfile.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/RuntimeClass.h"
#include "resources/TemplateFrame.h"

namespace {

// Controls added with styles that lack WS_VISIBLE start hidden.
constexpr DWORD kLauncherKey = WS_VISIBLE | WS_TABSTOP;

// Five picture keys along the bottom (resized to their pictures, which carry
// the editors' names), the bar and the status line above them (both hidden
// until an editor starts), and the standard keys kept hidden.
const SDialogTemplate& LauncherTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME |
                                             DS_SETFONT,
                                         343, 243, "", "Arial", 9);
        // Gives the window its own taskbar button.
        d.exStyle = WS_EX_APPWINDOW;
        d.Add(WC_BUTTON, "确定", IDOK, 291, 7, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON)
            .Add(WC_BUTTON, "取消", IDCANCEL, 291, 23, 50, 14, WS_TABSTOP)
            .Add(WC_BUTTON, "", 1001, 24, 213, 33, 12, kLauncherKey)
            .Add(WC_BUTTON, "", 1006, 84, 213, 33, 12, kLauncherKey)
            .Add(WC_BUTTON, "", 1000, 148, 213, 33, 12, kLauncherKey)
            .Add(WC_BUTTON, "", 1002, 220, 213, 33, 12, kLauncherKey)
            .Add(WC_BUTTON, "", 1003, 282, 213, 33, 12, kLauncherKey)
            .Add(PROGRESS_CLASS, "", 1004, 116, 161, 123, 9, WS_BORDER)
            .Add(WC_STATIC, "", 1005, 118, 172, 122, 10, SS_CENTER | WS_DISABLED);
        return d;
    }();
    return t;
}

const char kLauncherTitle[] = "ZNEBoxProgram";

}  // namespace

const SResourceOverlay& LauncherResourceOverlay()
{
    static const SResourceOverlay overlay = [] {
        SResourceOverlay o;
        o.artworkSet = "LAUNCHER";
        // Each row holds an untyped pointer that is read according to the row's type, so a dialog
        // row must point at an SDialogTemplate and a string row at characters.
        o.tables = {
            {RT_DIALOG, 102, &LauncherTemplate()},
            {RT_STRING, AFX_IDS_APP_TITLE, kLauncherTitle},
        };
        return o;
    }();
    return overlay;
}

const SEditorProfile& LauncherEditorProfile()
{
    static const SEditorProfile profile = [] {
        SEditorProfile p;
        p.title = kLauncherTitle;
        p.settingsRoot = editor_list::zne_box_program.settingsRoot;
        p.versionText = "ZNEBoxProgram";
        p.resources = &LauncherResourceOverlay();
        p.heapReadyAhead = 0;
        p.sansWeightsAhead = {700};  // its keys' labels
        return p;
    }();
    return profile;
}
