/*
 * Builds dialog templates, converts their units to pixels and looks them up by id. A lookup tries
 * the registered tables, guarded by a mutex, and then the loader function, if one is set. The
 * registry stores plain pointers and owns no table.
 */
#include "platform/ui/DialogTemplate.h"

#include <atomic>
#include <map>
#include <mutex>

#include "platform/gdi/FontMap.h"

SDialogTemplate& SDialogTemplate::Add(const char* className, const char* text, UINT id, int x, int y, int cx,
                                      int cy, DWORD itemStyle, DWORD itemExStyle)
{
    // Position and size are stored as edges, and a null text becomes an empty one.
    items.push_back(SDialogItem{className, text ? text : "", id, CRect(x, y, x + cx, y + cy), itemStyle, itemExStyle});
    return *this;
}

CSize SDialogTemplate::BaseUnits() const
{
    if (!(style & DS_SETFONT) || fontFace.IsEmpty())
        return CFontMap::DialogBaseUnits("System", 0);
    return CFontMap::DialogBaseUnits(fontFace.GetString(), pointSize);
}

CRect SDialogTemplate::ToPixels(const CRect& r) const
{
    // Position and size are mapped each on its own, as windows are created
    // from templates (a size never depends on where the control sits).
    const CSize b = BaseUnits();
    // With 6 pixels per 4 units, a control at 1 with width 1 maps to left 2 and width 2, so right
    // is 4; mapping the right edge itself would give 3.
    const int x = MulDiv(r.left, b.cx, 4);
    const int y = MulDiv(r.top, b.cy, 8);
    return CRect(x, y, x + MulDiv(r.Width(), b.cx, 4), y + MulDiv(r.Height(), b.cy, 8));
}

namespace {
std::mutex g_templateMutex;
std::atomic<DialogTemplateLoader> g_templateLoader{nullptr};
std::map<UINT, const SDialogTemplate*>& Templates()
{
    static std::map<UINT, const SDialogTemplate*> templates;
    return templates;
}
}  // namespace

void AfxRegisterDialogTemplate(UINT nID, const SDialogTemplate* pTemplate)
{
    std::lock_guard lock(g_templateMutex);
    if (pTemplate)
        Templates()[nID] = pTemplate;
    else
        Templates().erase(nID);
}

const SDialogTemplate* AfxFindDialogTemplate(UINT nID)
{
    {
        std::lock_guard lock(g_templateMutex);
        const auto it = Templates().find(nID);
        if (it != Templates().end())
            return it->second;
    }
    // Called after the lock is released, so a loader may register templates without deadlocking.
    const DialogTemplateLoader loader = g_templateLoader.load();
    return loader ? loader(nID) : nullptr;
}

void SetDialogTemplateLoader(DialogTemplateLoader loader)
{
    g_templateLoader = loader;
}
