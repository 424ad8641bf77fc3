#pragma once
// What line B's picture keys show, for the tests of their pictures: every
// picture a key is given, and whether each is there at the size expected.
#include <string>
#include <vector>

#include <QImage>

#include "controls/XPButton.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/Resources.h"

namespace testsupport {

// Every picture the key shows: on and off, at rest, under the pointer and
// pressed (a press ended without a click); its state is kept.
inline std::vector<UINT> KeyPictures(CXPButton& key)
{
    std::vector<UINT> ids;
    const BOOL state = key.GetState();
    for (BOOL on : {TRUE, FALSE}) {
        key.SetState(on);
        ids.push_back(key.ShownBitmap());
        key.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
        ids.push_back(key.ShownBitmap());
        key.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        ids.push_back(key.ShownBitmap());
        ReleaseCapture();
        key.SendMessage(WM_CAPTURECHANGED, 0, 0);
        key.SendMessage(WM_MOUSELEAVE, 0, 0);
    }
    key.SetState(state);
    std::erase(ids, 0u);
    return ids;
}

// The size in pixels of a control of a template.
inline CSize TemplateKeySize(const SDialogTemplate& t, UINT id)
{
    for (const SDialogItem& item : t.items) {
        if (item.id == id)
            return t.ToPixels(item.units).Size();
    }
    return CSize(-1, -1);
}

// "" when the bitmap is there at the size; else what is wrong.
inline std::string PictureFault(UINT id, CSize size, const char* where)
{
    QImage image;
    if (!LoadResourceImage(RT_BITMAP, id, image))
        return std::string(where) + ": no picture " + std::to_string(id);
    if (image.width() == size.cx && image.height() == size.cy)
        return "";
    return std::string(where) + ": picture " + std::to_string(id) + " is " + std::to_string(image.width()) + " x " +
           std::to_string(image.height()) + ", not " + std::to_string(size.cx) + " x " + std::to_string(size.cy);
}

}  // namespace testsupport
