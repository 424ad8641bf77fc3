#pragma once
// Dialog templates as C++ tables: the dialog's styles, caption, font and
// size, and its controls, all geometry in dialog units. Units become pixels
// by the template font's base units (the pinned table of the font map).
// Templates are found by numeric id; the resource library registers its
// tables, tests register their own.
#include <initializer_list>
#include <vector>

#include "platform/base/Rect.h"
#include "platform/base/String.h"
#include "platform/ui/UiDefs.h"

// Dialog styles.
constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_NOIDLEMSG = 0x0100;
constexpr DWORD DS_SETFOREGROUND = 0x0200;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_CENTERMOUSE = 0x1000;

// One control of a template.
struct SDialogItem {
    CString className;  // "Button", "Static", "Edit", "msctls_progress32", ...
    CString text;
    UINT id = 0;
    CRect units;        // left, top, right, bottom in dialog units
    DWORD style = 0;    // WS_CHILD is implied
    DWORD exStyle = 0;
};

struct SDialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    CRect units;        // position and client size in dialog units
    CString caption;
    CString fontFace;   // with DS_SETFONT; else the system font
    int pointSize = 0;
    std::vector<SDialogItem> items;

    // A control at (x, y) of size cx x cy dialog units.
    SDialogTemplate& Add(const char* className, const char* text, UINT id, int x, int y, int cx, int cy,
                         DWORD style, DWORD exStyle = 0);
    // Pixels per 4 horizontal and 8 vertical dialog units of the template's font.
    CSize BaseUnits() const;
    // Dialog units to pixels, rounded as the platform does.
    CRect ToPixels(const CRect& units) const;
};

// The registry of templates by id. A registered table must outlive its use
// (the resource library's tables are static). Null when none has the id.
void AfxRegisterDialogTemplate(UINT nID, const SDialogTemplate* pTemplate);
const SDialogTemplate* AfxFindDialogTemplate(UINT nID);
// Where templates not registered here come from (the resource library).
using DialogTemplateLoader = const SDialogTemplate* (*)(UINT nID);
void SetDialogTemplateLoader(DialogTemplateLoader loader);
