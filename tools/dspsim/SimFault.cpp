#include "tools/dspsim/SimFault.h"

#include "tools/dspsim/SimLayout.h"

namespace dspsim {

namespace {

bool Field(int want, BYTE got)
{
    return want < 0 || want == got;
}

}  // namespace

bool SFaultMatch::Matches(const SSimFrame& f) const
{
    const bool system = f.block == kBlockSystem;
    // A channel asks for a block frame, an item for a system frame.
    if ((channel >= 0 && system) || (item >= 0 && !system))
        return false;
    return Field(command, f.command) && Field(preset, f.preset) && Field(block, f.block) &&
           Field(system ? item : channel, f.item);
}

SFaultMatch SFaultMatch::System(int command, int item, int preset)
{
    return {command, preset, kBlockSystem, -1, item};
}

SFaultMatch SFaultMatch::SystemWrite(int item, int preset)
{
    return System(kCmdWrite, item, preset);
}

}  // namespace dspsim
