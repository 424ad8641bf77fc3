#pragma once
// The network every view of a test process takes when its test gives it
// nothing of its own: only the loopback adapter and a ping that answers, so
// no view checks, pings or connects to anything of this machine's network
// (the device's default address is never on the loopback adapter).
#include "shell/QE305View.h"
#include "support/LoopbackNet.h"

namespace testsupport {

inline void UseLoopbackNetworkForViews()
{
    static CLoopbackAdapters adapters;
    static CAnsweringPing ping;
    CQE305View::SetNetServicesFactory([] {
        CNet_Socket::SServices services;
        services.adapters = &adapters;
        services.runner = &ping;
        return services;
    });
}

}  // namespace testsupport
