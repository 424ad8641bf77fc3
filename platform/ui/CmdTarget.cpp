#include "platform/ui/CmdTarget.h"

#include <cstddef>
#include <cstdint>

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

namespace {

// The answers for a map, by message, code and id. Maps are constant tables,
// so an answer holds for good; each thread keeps its own.
struct SEntryAnswer {
    const AFX_MSGMAP* map = nullptr;
    UINT message = 0;
    UINT code = 0;
    UINT id = 0;
    const AFX_MSGMAP_ENTRY* entry = nullptr;
};
constexpr std::size_t kEntryAnswers = 128;
thread_local SEntryAnswer t_entryAnswers[kEntryAnswers];

// Out of line: the cached answer is the common way and stays short.
[[gnu::noinline]] const AFX_MSGMAP_ENTRY* SearchMaps(const AFX_MSGMAP* first, UINT nMessage, UINT nCode, UINT nID)
{
    for (const AFX_MSGMAP* map = first; map; map = map->pfnGetBaseMap()) {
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

}  // namespace

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const
{
    // Every message a window takes looks here, most of them for none: the
    // walk over a class's maps is done once per map and message.
    const AFX_MSGMAP* first = GetMessageMap();
    const std::size_t key = (reinterpret_cast<std::uintptr_t>(first) >> 3) ^ (nMessage * 0x9E3779B1u) ^ (nCode * 31u) ^ nID;
    SEntryAnswer& a = t_entryAnswers[(key ^ (key >> 7)) % kEntryAnswers];
    if (a.map == first && a.message == nMessage && a.code == nCode && a.id == nID)
        return a.entry;
    const AFX_MSGMAP_ENTRY* found = SearchMaps(first, nMessage, nCode, nID);
    if (first)
        a = SEntryAnswer{first, nMessage, nCode, nID, found};
    return found;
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
