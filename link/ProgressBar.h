#pragma once
// What the link needs of a progress bar: the transfer window's bar and the
// firmware dialog's bar implement it. A bar that belongs to a window of
// another thread makes these calls safe itself (a send to its own thread).
class IProgressBar {
public:
    virtual ~IProgressBar() = default;
    virtual int GetPos() const = 0;
    // Returns the previous position.
    virtual int SetPos(int pos) = 0;
    virtual void GetRange(int& lower, int& upper) const = 0;
    // New bounds, the position back to the lower one.
    virtual void SetRange(int lower, int upper) = 0;
};
