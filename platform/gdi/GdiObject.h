#pragma once
// Base of the drawing objects: owns one handle and frees it when destroyed.
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/GdiHandles.h" // typed handles convert to HGDIOBJ

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }

    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    // Frees the handle (later, when a device context still has it selected).
    BOOL DeleteObject();
    BOOL CreateStockObject(int index);
    UINT GetObjectType() const;
    // The object's description: BITMAP, LOGPEN, LOGBRUSH or LOGFONT.
    int GetObject(int nCount, LPVOID lpObject) const;

    // The wrapper of a handle: its owner, else a temporary one that lives as
    // long as the handle.
    static CGdiObject* FromHandle(HGDIOBJ hObject);

protected:
    bool m_bTemp = false; // made by FromHandle: never frees the handle
};

HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ hObject);
// Fills a BITMAP, LOGPEN, LOGBRUSH or LOGFONT; the size copied, 0 on failure.
int GetObject(HGDIOBJ hObject, int nCount, LPVOID lpObject);
