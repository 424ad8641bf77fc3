#pragma once
// What a page needs of the main view to get system items to the processor:
// a queued write of one item, and the mark that has the change scan send
// item 5. The view implements it; the pages hold it without knowing the view.
#include "platform/base/Types.h"

class ISystemItemSender {
public:
    virtual void SendSystemItem(int item, int preset) = 0;
    virtual void MarkSystemItem5Changed(BOOL changed) = 0;

protected:
    ~ISystemItemSender() = default;
};
