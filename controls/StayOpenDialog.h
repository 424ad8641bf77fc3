#pragma once
// A modal dialog that only its close box ends: a key-down of Enter or
// Escape moves the focus to the dialog itself (so a field being typed in
// commits) and goes no further; every other message takes the dialog's
// usual way.
#include "platform/ui/Dialog.h"

class CStayOpenDialog : public CDialog {
public:
    using CDialog::CDialog;

    BOOL PreTranslateMessage(MSG* pMsg) override;
};
