#pragma once
// The registration words of an editor's command line. No editor registers
// anything: a run asked to register or unregister just ends.
#include "platform/base/String.h"
#include "platform/base/Types.h"

// TRUE when the command line ends with a registration word ("RegServer" or
// "UnregServer", any case) after "/" or "-".
BOOL IsRegistrationRun(const CString& commandLine);
