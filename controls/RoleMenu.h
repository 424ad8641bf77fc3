#pragma once
// The speaker-role menu the output strips track (menu 106 in Chinese, 107 in
// English; loaded at start-up, reloaded by the output page's language
// switch), and the flag raised while one of them tracks it.
#include "platform/ui/Menu.h"

extern CMenu g_roleMenu;
// Raised exactly while a strip's role menu is open; bars that paint or
// follow the mouse meanwhile show their plain look.
extern int g_roleMenuOpen;
