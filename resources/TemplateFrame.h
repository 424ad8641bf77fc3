#pragma once
// What the dialog templates of this folder share: the style of a modal
// popup dialog and a template's frame (style, size, caption, font).
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/Resources.h"

constexpr DWORD kPopupDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// A template of cx x cy dialog units without controls yet.
inline SDialogTemplate MakeTemplate(DWORD style, int cx, int cy, const char* caption, const char* face, int points)
{
    SDialogTemplate t;
    t.style = style;
    t.units = CRect(0, 0, cx, cy);
    t.caption = caption;
    t.fontFace = face;
    t.pointSize = points;
    return t;
}

// Registers the template Template() gives under RT_DIALOG, made when it is
// first looked up rather than now.
template <const SDialogTemplate& (*Template)()>
void RegisterDialogTemplate(UINT id)
{
    RegisterResourceTableMaker(RT_DIALOG, id, []() -> const void* { return &Template(); });
}
