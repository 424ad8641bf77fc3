#pragma once
// The process-wide objects the application creates at start-up and every
// window reads: fonts, the dialog brush, the speaker-role menu, the view
// mode and the system locale; and the loader of PNG resources.
#include <memory>

#include "controls/DialogBrush.h"
#include "controls/RoleMenu.h"
#include "controls/SharedFonts.h"
#include "model/ViewState.h"
#include "platform/gdi/PngImage.h"

// The system's locale identifier, read once at start-up.
extern DWORD g_systemLcid;

// Creates the fonts (six, seven where the editor draws with the 108-pixel
// one), the brush and the role menu (menu 106); TRUE when
// all were made. Objects made before are made again.
BOOL CreateShellObjects();
// Releases them (at exit).
void DeleteShellObjects();

// The picture resource id of type (e.g. "png", any case), decoded into an
// image that owns its pixels. 1 on success; 0, with out untouched, when
// there is no such resource or it is no picture.
int LoadImageResource(UINT id, LPCTSTR type, std::unique_ptr<CPngImage>& out);
