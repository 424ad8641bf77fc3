/*
 * Fills the About box from the installed profile when it opens and gives the program's icon to its
 * icon controls.
 */
#include "frame/AboutDlg.h"

#include "editor/EditorProfile.h"
#include "model/SharedTexts.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Static.h"
#include "platform/ui/WinApp.h"

namespace {
constexpr UINT kProgramIcon = 128;
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The template's caption and version line are replaced here.
    SetWindowText(PickText("帮助", "About"));
    SetDlgItemText(1867, EditorProfile().versionText);
    for (CWnd* c = GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
        // The static type is a number in the low style bits, not a flag, so it is masked and
        // compared whole.
        auto* s = dynamic_cast<CStatic*>(c);
        if (s && (s->GetStyle() & SS_TYPEMASK) == SS_ICON)
            s->SetIcon(LoadIcon(nullptr, kProgramIcon));
    }
    return TRUE;
}
