#pragma once
// The name field for texts the processor keeps in fixed GBK byte fields.
// With the alignment on, every double-byte character stays on an even byte
// offset: a space goes in before it while typing when its line has an odd
// byte count, and the text is padded the same way when the field loses the
// focus. With the alignment off, double-byte characters cannot be typed at
// all. A character GBK has no form for is never taken from the keyboard.
#include <string>

#include "platform/ui/Edit.h"

class CChEnEdit : public CEdit {
public:
    CChEnEdit() = default;

    void EnableDbcsAlign(int on) { m_nDbcsAlign = on; }

    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKillFocus(CWnd* pNewWnd) override;

    // The walk the field does when it loses the focus: a space goes before
    // a byte of 129 or more when an odd number of bytes below it (0-128)
    // came since the start or the last space put in.
    static std::string AlignDbcs(const std::string& gbk);

private:
    int m_nDbcsAlign = 1;
};
