/*
 * Gathers line B's dialog templates, title and document strings into one overlay, keyed by
 * resource type and number. Each template is built on first use in a function-local static and
 * handed out by reference. The overlay keeps only the addresses, so the templates must stay
 * static: a temporary would leave its entry dangling. Its own entries go in first, then the same
 * table is passed to AddLineBDialogResources.
 */
#include "lineb/ui/LineBResources.h"

#include "lineb/ui/DelayDlgTemplate.h"
#include "lineb/ui/LineBDialogResources.h"
#include "lineb/ui/LineBHelpTemplates.h"
#include "lineb/ui/ProgramLinkTemplates.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/RuntimeClass.h"
#include "resources/TemplateFrame.h"

namespace lineb {

namespace {

// A control whose style lacks WS_VISIBLE stays hidden when its dialog appears, so each control of
// the two templates below starts from this.
constexpr DWORD kLineBChild = WS_VISIBLE;

// The About box; the program sets its caption and version line.
const SDialogTemplate& LineBAboutTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(kPopupDialog | DS_CENTER, 235, 56, "About DSP827", "MS Sans Serif", 8);
        d.Add(WC_STATIC, "", IDC_STATIC, 11, 17, 20, 20, kLineBChild | SS_ICON)
            .Add(WC_STATIC, "DSP827-1.00(F)", 1867, 40, 10, 119, 8, kLineBChild | SS_NOPREFIX)
            .Add(WC_STATIC, "Editor for the DSP827 in-car processor", IDC_STATIC, 40, 25, 130, 16, kLineBChild)
            .Add(WC_BUTTON, "OK", IDOK, 178, 7, 50, 14, kLineBChild | WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP);
        return d;
    }();
    return t;
}

// The transfer window: its blinking line only, no bar.
const SDialogTemplate& LineBTransferTemplate()
{
    static const SDialogTemplate t = [] {
        SDialogTemplate d = MakeTemplate(WS_POPUP | WS_CAPTION | DS_SETFONT, 191, 50, "Data transmission", "Arial", 10);
        d.Add(WC_STATIC, "", 1433, 22, 10, 136, 21, kLineBChild | SS_CENTER);
        return d;
    }();
    return t;
}

const char kLineBTitle[] = "DSP827";
// Seven fields parted by newlines, in the order MFC expects of a document string. They are found
// by position, so an empty field must keep its newline: without it "DSP827.Document" would no
// longer be the sixth.
const char kLineBDocumentStrings[] = "\nDSP827\nDSP827\n\n\nDSP827.Document\nDSP827 Document";

}  // namespace

const SResourceOverlay& LineBResourceOverlay()
{
    static const SResourceOverlay overlay = [] {
        SResourceOverlay o;
        o.artworkSet = "DSP827";
        o.tables = {
            {RT_DIALOG, 100, &LineBAboutTemplate()},
            {RT_DIALOG, 101, &LineBFormTemplate()},
            {RT_DIALOG, 104, &LineBTransferTemplate()},
            {RT_DIALOG, 136, &LineBOutputPageTemplate()},
            {RT_DIALOG, 269, &LineBHelpTemplate()},
            {RT_DIALOG, 270, &LineBUpgradeTemplate()},
            {RT_DIALOG, 172, &LineBProgramListTemplate()},
            {RT_DIALOG, 369, &LineBAllLinkTemplate()},
            {RT_DIALOG, 370, &LineBPairLinkTemplate()},
            {RT_DIALOG, 361, &LineBDelayTemplate()},
            {RT_STRING, AFX_IDS_APP_TITLE, kLineBTitle},
            {RT_STRING, 129, kLineBDocumentStrings},
        };
        AddLineBDialogResources(o.tables);
        return o;
    }();
    return overlay;
}

}  // namespace lineb
