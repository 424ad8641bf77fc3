/*
 * Defines the shared menu object and its flag, initially lowered.
 */
#include "controls/RoleMenu.h"

CMenu g_roleMenu;
int g_roleMenuOpen = 0;
