#pragma once
// Whether a page's painting covers every pixel of its window: it copies a
// picture from its top left corner (copied pixels of it, all inside the
// picture) over a client area that has no frame around it and that its
// controls do not clip. The form under such a page need not draw there.
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Wnd.h"

inline BOOL PictureCoversPage(const CWnd& page, const CBitmap& picture, CSize copied)
{
    if (!page.GetSafeHwnd() || !picture.GetSafeHandle() || (page.GetStyle() & WS_CLIPCHILDREN))
        return FALSE;
    const CSize size = picture.GetSize();
    if (copied.cx > size.cx || copied.cy > size.cy)
        return FALSE;
    CRect client;
    CRect window;
    page.GetClientRect(&client);
    page.GetWindowRect(&window);
    return window.Size() == client.Size() && copied.cx >= client.Width() && copied.cy >= client.Height();
}
