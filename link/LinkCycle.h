#pragma once
// One transport's exchanges as the link worker runs them for a link mode
// other than USB (the network, the serial port): a normal cycle and a
// firmware cycle. Both run on the worker thread.
class ILinkCycle {
public:
    virtual ~ILinkCycle() = default;
    virtual void Cycle() = 0;
    virtual void FirmwareCycle() = 0;
};
