#pragma once
// What a line-B dialog asks of the main form to send a system item: its
// write frame is queued while the link is open, nothing happens otherwise.
namespace lineb {

class ISystemItemQueue {
public:
    virtual ~ISystemItemQueue() = default;
    virtual void QueueSystemItem(int item, int arg) = 0;
};

}  // namespace lineb
