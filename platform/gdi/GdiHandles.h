#pragma once
// The records behind the layer's handles. An object stays alive while a
// device context has it selected (or saved): deleting it then only marks it,
// and the last deselection frees it, so a wrapper that dies while its object
// is still selected never leaves a device context pointing at freed memory.
#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QRegion>

#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/PrintDevice.h"
#include "platform/gdi/Surface.h"

class CGdiObject;
class CDC;
struct SFontFace;

struct SGdiObj {
    explicit SGdiObj(int t) : type(t) {}
    virtual ~SGdiObj();
    SGdiObj(const SGdiObj&) = delete;
    SGdiObj& operator=(const SGdiObj&) = delete;

    int type;
    int refs = 0;               // selections in device contexts, current and saved
    bool stock = false;         // never freed
    bool deletePending = false; // deleted while selected
    CGdiObject* wrapper = nullptr; // the C++ object that owns the handle, if any
    CGdiObject* temp = nullptr;    // wrapper made by FromHandle, owned by this record
};

struct SPenObj : SGdiObj {
    SPenObj() : SGdiObj(OBJ_PEN) {}
    UINT style = PS_SOLID; // full style: type, end cap, join and line style
    int width = 1;         // logical units; 0 means one device pixel
    COLORREF color = 0;
    UINT LineStyle() const { return style & PS_STYLE_MASK; }
    bool Geometric() const { return (style & PS_TYPE_MASK) == PS_GEOMETRIC; }
};

struct SBrushObj : SGdiObj {
    SBrushObj() : SGdiObj(OBJ_BRUSH) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    QImage pattern; // BS_PATTERN
};

struct SFontObj : SGdiObj {
    SFontObj() : SGdiObj(OBJ_FONT) {}
    LOGFONT lf{};
    const SFontFace* face = nullptr; // resolved at one-to-one scale, on first use
};

struct SBitmapObj : SGdiObj {
    SBitmapObj() : SGdiObj(OBJ_BITMAP) {}
    std::unique_ptr<CSurface> surface;
    SDCObj* selectedInto = nullptr;
};

struct SRgnObj : SGdiObj {
    SRgnObj() : SGdiObj(OBJ_REGION) {}
    QRegion rgn;
};

// Reference-counted holder of a selected object.
void GdiAddRef(SGdiObj* obj);
void GdiRelease(SGdiObj* obj);
// DeleteObject semantics: stock objects stay; a selected object is freed
// when its last selection ends. TRUE when it was freed now.
BOOL GdiDelete(SGdiObj* obj);

template <class T>
class TGdiRef {
public:
    TGdiRef() = default;
    explicit TGdiRef(T* p) : m_p(p) { GdiAddRef(m_p); }
    TGdiRef(const TGdiRef& o) : m_p(o.m_p) { GdiAddRef(m_p); }
    TGdiRef& operator=(const TGdiRef& o)
    {
        if (this != &o) {
            GdiAddRef(o.m_p);
            GdiRelease(m_p);
            m_p = o.m_p;
        }
        return *this;
    }
    ~TGdiRef() { GdiRelease(m_p); }
    void Reset(T* p = nullptr)
    {
        GdiAddRef(p);
        GdiRelease(m_p);
        m_p = p;
    }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// What SaveDC keeps and RestoreDC brings back.
struct SDCState {
    TGdiRef<SPenObj> pen;
    TGdiRef<SBrushObj> brush;
    TGdiRef<SFontObj> font;
    TGdiRef<SBitmapObj> bitmap; // memory device contexts only
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    UINT textAlign = TA_LEFT | TA_TOP;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    int mapMode = MM_TEXT;
    CPoint windowOrg;
    CPoint viewportOrg;
    CSize windowExt{1, 1};
    CSize viewportExt{1, 1};
    std::optional<QRegion> clip; // the application's clip, device units
    CPoint pos;                  // current position, logical units
    CPoint brushOrg;
};

struct SDCObj {
    SDCState st;
    std::vector<SDCState> saved;
    CSurface* surface = nullptr; // memory DCs: the selected bitmap's
    bool memory = false;
    // Where device (0,0) lies on the surface, and the part of the surface
    // the context may touch (device units; none = the whole surface).
    CPoint origin;
    std::optional<QRegion> visible;
    unsigned long long version = 1; // changes with clip, origin or surface
    int styleCounter = 0;           // running position in a dashed pen's pattern
    // The clip in effect (visible area, application clip, surface), worked
    // out again when the version or the surface size changes.
    struct SClipCache {
        unsigned long long version = 0;
        int surfaceWidth = -1;
        int surfaceHeight = -1;
        bool none = true;  // nothing limits drawing but the surface
        bool empty = false;
        QRegion rgn;       // device units
        QRect bounds;      // device units
    } clipCache;
    CDC* wrapper = nullptr;
    CDC* temp = nullptr;
    // Printer contexts: the device (owner of the surface) and the job's
    // abort procedure.
    std::unique_ptr<IPrintDevice> printer;
    ABORTPROC abortProc = nullptr;
};
