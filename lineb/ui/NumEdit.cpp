#include "lineb/ui/NumEdit.h"

#include "lineb/ui/LineBNumKinds.h"

namespace lineb {

CNumEdit::CNumEdit()
{
    InstallLineBNumKindTable();
    SetRuleTable(kNumTableLineB);
}

BOOL CNumEdit::ShowWindow(int nCmdShow)
{
    return CEdit::ShowWindow(nCmdShow);
}

BOOL CNumEdit::EnableWindow(BOOL bEnable)
{
    return CEdit::EnableWindow(bEnable);
}

BOOL CNumEdit::SetReadOnly(BOOL bReadOnly)
{
    return CEdit::SetReadOnly(bReadOnly);
}

void CNumEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Keys stay with the field: nothing goes to the parent.
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

}  // namespace lineb
