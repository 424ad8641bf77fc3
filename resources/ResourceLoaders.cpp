// The loaders the window layer asks for bitmaps, icons, cursors, menus and
// strings, answered from the resource store.
#include <map>
#include <memory>
#include <mutex>

#include "platform/base/String.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Menu.h"
#include "platform/ui/RawResource.h"
#include "resources/DialogTemplates.h"
#include "resources/Resources.h"

// Answers the window layer's resource requests from the store. InstallResources registers the
// tables first and then hands the layer its loader functions; pictures come back decoded, while
// menus, strings and dialog templates are found as untyped tables and cast to the type their
// loader expects.
void RegisterMenuTables();
void RegisterStringTable();
void RegisterFirmwareDialogTemplates();

namespace {

bool LoadBitmapResource(UINT id, CBitmap::SPicture& out)
{
    return LoadResourcePicture(RT_BITMAP, id, out);
}

bool LoadIconResource(UINT id, QImage& out)
{
    return LoadResourceImage(RT_ICON, id, out);
}

// Cursors are made once per id and kept, as the layer never frees them.
HCURSOR LoadCursorResource(UINT id)
{
    static std::mutex mutex;
    static std::map<UINT, std::unique_ptr<SCursorObj>> loaded;
    // Held through both the lookup and the creation, so two threads asking for one id cannot each
    // make a cursor.
    std::lock_guard lock(mutex);
    auto it = loaded.find(id);
    if (it != loaded.end())
        return it->second.get();
    QImage image;
    // A failed load is not remembered, so a later call for the id tries again.
    if (!LoadResourceImage(RT_CURSOR, id, image))
        return nullptr;
    const POINT hot = CursorHotSpot(id);
    HCURSOR c = CreateCursorFromImage(image, hot.x, hot.y, id);
    loaded[id].reset(c);
    return c;
}

// Fills menu from rows[i..] of the given depth; i ends past them.
bool FillMenu(CMenu& menu, const SMenuRow* rows, int& i, int depth)
{
    // With a popup row first, depths 0, 1, 1, 0, -1 give two top-level items: the popup takes both
    // depth-1 rows and stops at the next 0, and the -1 ends the table. A table therefore needs a
    // closing row below depth 0.
    while (rows[i].depth == depth) {
        const SMenuRow& row = rows[i++];
        if (row.flags & MF_POPUP) {
            CMenu popup;
            popup.CreatePopupMenu();
            if (!FillMenu(popup, rows, i, depth + 1))
                return false;
            // Detach gives up the local CMenu's hold on the handle, so the filled popup outlives
            // this scope inside its parent.
            if (!menu.AppendMenu(row.flags, reinterpret_cast<UINT_PTR>(popup.Detach()), row.text))
                return false;
        } else if (!menu.AppendMenu(row.flags, row.id, row.text)) {
            return false;
        }
    }
    // A deeper row here has no popup to go into.
    return rows[i].depth < depth;
}

BOOL LoadMenuResource(UINT id, CMenu& menu)
{
    // The cast is unchecked: whatever is registered under RT_MENU must be an SMenuRow array.
    const auto* rows = static_cast<const SMenuRow*>(FindResourceTable(RT_MENU, id));
    if (!rows)
        return FALSE;
    int i = 0;
    return FillMenu(menu, rows, i, 0) ? TRUE : FALSE;
}

bool LoadStringResource(UINT id, CString& out)
{
    const auto* text = static_cast<const char*>(FindResourceTable(RT_STRING, id));
    if (!text)
        return false;
    out = text;
    return true;
}

const SDialogTemplate* LoadDialogTemplate(UINT id)
{
    return static_cast<const SDialogTemplate*>(FindResourceTable(RT_DIALOG, id));
}

}  // namespace

void InstallResources()
{
    static std::once_flag once;
    // Later calls do nothing, and concurrent first callers wait until everything is installed.
    std::call_once(once, [] {
        RegisterMenuTables();
        RegisterStringTable();
        RegisterDialogTemplates();
        RegisterFirmwareDialogTemplates();
        RegisterReportDialogTemplate();
        CBitmap::SetResourceLoader(&LoadBitmapResource);
        SetIconLoader(&LoadIconResource);
        SetCursorLoader(&LoadCursorResource);
        SetMenuLoader(&LoadMenuResource);
        CString::SetResourceLoader(&LoadStringResource);
        SetDialogTemplateLoader(&LoadDialogTemplate);
        SetRawResourceFinder(&FindNamedResourceBytes);
        SetRawPictureDecoder(&DecodeNamedResourcePicture);
        SetRawPictureSizer(&NamedResourcePictureSize);
    });
}
