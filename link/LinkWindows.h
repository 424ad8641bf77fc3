#pragma once
// The windows outside the link that it writes to or posts to, as the forms
// and dialogs register them: the notice window (the main view, target of
// the link's notices from any thread) and the update dialog's bar and
// status line while that dialog is open. User-interface thread.
#include "link/ProgressBar.h"
#include "link/StatusText.h"
#include "platform/base/Types.h"

// The window the link's notices go to (null: none).
void SetLinkNoticeWindow(HWND wnd);
HWND LinkNoticeWindow();

// The update dialog's bar and status line, written to by the link until
// they are taken back (both null).
void SetUpgradeOutputs(IProgressBar* bar, IStatusText* status);
