#include "platform/ui/CmdTarget.h"

namespace {
const AFX_MSGMAP_ENTRY g_noEntries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
const AFX_MSGMAP* NoBase()
{
    return nullptr;
}
const AFX_MSGMAP g_cmdTargetMap = {&NoBase, g_noEntries};
}  // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    return &g_cmdTargetMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap()) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (e->nMessage != nMessage)
                continue;
            if (e->nSig == AfxSig_message)
                return e;
            if (e->nCode == nCode && nID >= e->nID && nID <= e->nLastID)
                return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::CallEntry(const AFX_MSGMAP_ENTRY* entry, UINT message, WPARAM wParam, LPARAM lParam, UINT nID,
                           LRESULT* pResult)
{
    LRESULT dummy = 0;
    AFX_MSGARGS args{message, wParam, lParam, nID, pResult ? pResult : &dummy};
    return entry->pfn(this, args);
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, LRESULT* pResult)
{
    const UINT code = static_cast<UINT>(nCode);
    if (pExtra) {
        // A notification: the map entries of WM_NOTIFY with its code.
        const auto* hdr = static_cast<const NMHDR*>(pExtra);
        for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap()) {
            for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
                if (e->nMessage == WM_NOTIFY && e->nSig == AfxSig_notify && e->nCode == hdr->code &&
                    nID >= e->nID && nID <= e->nLastID &&
                    CallEntry(e, WM_NOTIFY, nID, reinterpret_cast<LPARAM>(pExtra), nID, pResult))
                    return TRUE;
            }
        }
        return FALSE;
    }
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap()) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (e->nMessage == WM_COMMAND && e->nSig == AfxSig_command && e->nCode == code && nID >= e->nID &&
                nID <= e->nLastID && CallEntry(e, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), static_cast<WORD>(code)), 0, nID, pResult))
                return TRUE;
        }
    }
    return FALSE;
}
