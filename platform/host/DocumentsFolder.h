#pragma once
// The user's documents folder as the desktop names it (the XDG user
// directories), else the home folder; and the process's working folder.
#include "platform/base/String.h"

CString GetDocumentsFolder();
// The working folder, whole; "." when it cannot be read.
CString GetWorkingFolder();
