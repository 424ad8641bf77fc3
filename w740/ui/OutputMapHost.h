#pragma once
// What this editor's output page asks of its main view for the output map
// besides line A's page host: writing the map file, and linking the
// left/right role pairs.
#include "platform/base/Types.h"

namespace w740 {

class IOutputMapHost {
public:
    // Asks for a file and writes the output map into it; TRUE when written.
    virtual BOOL SaveOutputMapFile() = 0;
    // Every ordered left/right pair linked, the target (the right output for
    // direction 0, the left for 1) taking over its source's settings; TRUE
    // when the shown output was a target.
    virtual BOOL CopyLinkedPairs(int direction) = 0;

protected:
    ~IOutputMapHost() = default;
};

}  // namespace w740
