#pragma once
// What distinguishes one simulated processor model from another. The defaults
// are the line-A processor that "DSP QE305" expects; another editor of the
// same line passes its own identity.
#include <string>

#include "platform/base/Types.h"

namespace dspsim {

struct SSimProfile {
    // Answer to system item 4; the editor compares its first eight characters.
    std::string versionText = "MPKA-DV1.00";
    // Frames addressed to another device are not answered.
    BYTE deviceAddress = 1;
};

}  // namespace dspsim
