#pragma once
// What the link tells the transfer window beyond moving its bar: the device
// refused the operation outright, so the window goes without a full bar or a
// success text. The transfer window implements it.
class ITransferWindow {
public:
    virtual ~ITransferWindow() = default;
    // User-interface thread only.
    virtual void SetRefused() = 0;
};
