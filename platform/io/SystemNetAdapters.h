#pragma once
// The adapter list from getifaddrs, ordered by interface index (the order
// the system numbered them in), one entry per interface.
#include "platform/io/NetAdapters.h"

class CSystemNetAdapters : public INetAdapters {
public:
    BOOL List(std::vector<SNetAdapter>& adapters) override;
};
