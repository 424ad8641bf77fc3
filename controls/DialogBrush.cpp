/*
 * Defines the one shared brush object, which starts without a GDI brush.
 */
#include "controls/DialogBrush.h"

CBrush g_dialogBrush;
