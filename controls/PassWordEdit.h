#pragma once
// An edit that takes only digits and Latin letters from the keyboard (and
// backspace).
#include "platform/ui/Edit.h"

class CPassWordEdit : public CEdit {
public:
    CPassWordEdit() = default;

    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
};
