#pragma once
// The PC's IPv4 network adapters as the reachability check reads them: each
// adapter's first address and its mask, as dotted text.
#include <vector>

#include "platform/base/String.h"
#include "platform/base/Types.h"

struct SNetAdapter {
    CString name;
    CString address;
    CString mask;
};

class INetAdapters {
public:
    virtual ~INetAdapters() = default;
    // Every adapter with an IPv4 address (loopback included), in a stable
    // order. FALSE when the system cannot list them.
    virtual BOOL List(std::vector<SNetAdapter>& adapters) = 0;
};
