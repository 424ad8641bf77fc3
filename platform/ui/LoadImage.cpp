/*
 * Loads bitmaps from files at their own size; a request of another kind yields null.
 */
#include "platform/gdi/BmpFile.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/UiApi.h"

void* LoadImage(HINSTANCE, LPCTSTR name, UINT type, int cx, int cy, UINT fuLoad)
{
    if (type != IMAGE_BITMAP || !(fuLoad & LR_LOADFROMFILE) || cx != 0 || cy != 0)
        return nullptr;
    return LoadBitmapFromFile(name);
}
