#pragma once
// What line B's link engine asks of the user interface: a warning the form
// shows (as a message box) when a frame has been tried too often. The
// engine calls it on the thread that queues the frame.
#include "platform/base/String.h"

namespace lineb {

class IEngineUi {
public:
    virtual ~IEngineUi() = default;
    virtual void ShowWarning(const CString& text) = 0;
};

}  // namespace lineb
