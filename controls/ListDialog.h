#pragma once
// The base of the program lists: a key-down of Enter or Escape for the
// dialog or one of its controls only takes the focus to the dialog (neither
// closes it, nothing else sees it); other key-downs go to the focused
// control without the dialog's navigation. The dialog's face takes the
// dialogs' brush, everything else the default colours.
#include "platform/ui/Dialog.h"

class CListDialog : public CDialog {
public:
    explicit CListDialog(UINT nIDTemplate, CWnd* pParent = nullptr) : CDialog(nIDTemplate, pParent) {}

    BOOL PreTranslateMessage(MSG* pMsg) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
};
