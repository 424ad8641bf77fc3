#pragma once
// Line B's numeric field: the shared field read by line B's rule table,
// without the embedded spin button or the key message to the parent, and
// disabled, shown and made read-only in the ordinary way (a disabled field
// takes no focus and no typing). Its text is white whether enabled or not,
// black on 0xD1AC89 while highlighted; EnableColors(FALSE) gives it the
// default colours.
#include "controls/NumEdit.h"

namespace lineb {

class CNumEdit : public ::CNumEdit {
public:
    CNumEdit();

    BOOL ShowWindow(int nCmdShow) override;
    BOOL EnableWindow(BOOL bEnable = TRUE) override;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
};

}  // namespace lineb
