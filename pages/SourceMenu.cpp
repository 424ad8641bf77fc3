/*
 * Relabels and grays a loaded menu's first popup, then opens it; this is redone on each call, so a
 * changed language or channel shows at the next opening.
 */
#include "pages/SourceMenu.h"

#include "model/InputSourceTable.h"
#include "model/SharedTexts.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"

void TrackSourceMenu(CMenu& menu, CWnd& key, CWnd* owner)
{
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    static const char* const kCn[4] = {"数字", "高电平", "蓝牙", "关闭"};
    static const char* const kEn[4] = {"S/PDIF", "Hi.Level", "Phone", "OFF"};
    const UINT ids[4] = {174, 175, 176, 180};
    // The same id is passed as the new id, so only the text changes.
    for (int i = 0; i < 4; ++i)
        popup->ModifyMenu(ids[i], MF_BYCOMMAND | MF_STRING, ids[i], IsChineseUi() ? kCn[i] : kEn[i]);
    // Entry k must stay at position k.
    for (int k = 0; k < CInputSourceTable::kSources; ++k)
        popup->EnableMenuItem(static_cast<UINT>(k),
                              MF_BYPOSITION | (g_inputSources.row[k] ? MF_ENABLED : MF_GRAYED));
    CRect rc;
    key.GetWindowRect(&rc);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rc.left, rc.bottom + 2, owner);
}
