#pragma once
// The system's locale as the platform's locale identifier, read from the
// environment (LC_ALL, then LC_MESSAGES, then LANG, the first one set).
#include "platform/base/Types.h"

// The identifier of a locale name such as "zh_CN.UTF-8" or "de_DE@euro";
// "C", "POSIX", empty or unknown names give 0x0409 (English, United States).
DWORD LcidFromLocaleName(const char* name);
DWORD GetSystemDefaultLCID();
inline DWORD GetUserDefaultLCID() { return GetSystemDefaultLCID(); }

// Decimal points are points whatever the desktop's locale: texts of values
// are formatted and read with the C library, and the GUI library's start-up
// applies the environment's locale (a comma would give "5,396", and reading
// stops at a point). Called right after that start-up.
void PinNumericLocale();
