#pragma once
// The dialogs' background brush (0xEEE4E3), made by the application at
// start-up; controls that paint on a dialog's face answer with it.
#include "platform/gdi/Brush.h"

extern CBrush g_dialogBrush;
