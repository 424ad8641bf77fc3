#pragma once
// The desktop's clipboard for the window layer: plain text both ways, as
// UTF-8 "text/plain" (no terminating NUL travels).
#include "platform/ui/Edit.h"

class CQtClipboard : public IClipboard {
public:
    CString GetText() override;
    void SetText(const CString& text) override;
    BOOL HasText() override;
};
