#pragma once
// Icons: pictures the frames show beside their title (the host passes them
// to the desktop). Handles live as long as the program, like the resources
// they come from.
#include <QImage>

#include "platform/ui/UiDefs.h"

struct HICON__ {
    QImage image;
    UINT id = 0;  // resource id
};

// Icon resources, through the loader the resources install; null when there
// is no such icon. cx, cy: the size wanted (0: the icon's own); an icon
// resource holds one picture, scaled when another size is asked for.
HICON LoadIcon(HINSTANCE hInstance, UINT nIDResource);
HICON LoadIcon(HINSTANCE hInstance, LPCTSTR lpIconName);
HICON LoadIconSized(UINT nIDResource, int cx, int cy);
using IconLoader = bool (*)(UINT id, QImage& out);
void SetIconLoader(IconLoader loader);
HICON CreateIconFromImage(const QImage& image, UINT id = 0);
inline BOOL DestroyIcon(HICON hIcon) { return hIcon ? TRUE : FALSE; }
