#pragma once
// The line-B form's link state that tests and benchmarks share: the reset of
// the process-wide link globals at the end, and the wait after connecting.
#include <mutex>

#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827View.h"
#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "model/LinkState.h"
#include "tests/support/PumpUntil.h"

// The link's process-wide state as at start: no USB device chosen or open,
// no upgrade step, nothing read from a processor, no transfer running, every
// output alone in its link group.
inline void ResetDsp827LinkState()
{
    {
        std::lock_guard lock(g_usbDeviceLock);
        g_usbDevicePath.Empty();
        g_usbDevicePaths.clear();
    }
    ::g_connectionMode = 0;
    ::g_usbOpen = 0;
    g_curIapStep = 0;
    lineb::g_deviceConnected = 0;
    lineb::g_bulkTransferActive = 0;
    for (int o = 0; o < lineb::kOutputCount; ++o)
        lineb::g_outputLinkGroup[o] = o;
}

// Until the processor's identity is accepted and the live read it starts
// is done: no transfer runs and the transfer window (which disables the
// form while it shows) has gone. FALSE when ms of runtime time passed first.
inline bool WaitDsp827LiveRead(lineb::CDSP827View& view, DWORD ms = 20000)
{
    return testsupport::PumpUntil(
        [&] {
            return lineb::g_deviceConnected.load() == 1 && lineb::g_bulkTransferActive.load() == 0 &&
                   !view.TransferWindow()->IsWindowVisible();
        },
        ms);
}
