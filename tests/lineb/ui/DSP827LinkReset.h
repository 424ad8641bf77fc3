#pragma once
// What a run of line B's form with its USB link leaves in the process-wide
// state, put back for the next run: the device path, the link's words, the
// data flags and the output links.
#include <mutex>

#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "model/LinkState.h"

inline void ResetLineBLinkState()
{
    {
        std::lock_guard lock(g_usbDeviceLock);
        g_usbDevicePath.Empty();
        g_usbDevicePaths.clear();
    }
    ::g_connectionMode = 0;
    ::g_usbOpen = 0;
    lineb::g_deviceConnected = 0;
    lineb::g_bulkTransferActive = 0;
    for (int o = 0; o < lineb::kOutputCount; ++o)
        lineb::g_outputLinkGroup[o] = o;
}
