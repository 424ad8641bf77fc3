#pragma once
// The user's documents folder as the desktop names it (the XDG user
// directories), else the home folder.
#include "platform/base/String.h"

CString GetDocumentsFolder();
