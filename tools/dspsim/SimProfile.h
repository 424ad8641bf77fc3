#pragma once
// What distinguishes one simulated processor model from another. The defaults
// are the line-A processor that "DSP QE305" expects; another editor of the
// same line passes its own identity, a line-B editor LineBProfile().
#include <string>

#include "platform/base/Types.h"
#include "tools/dspsim/SimImage.h"
#include "tools/dspsim/SimLayout.h"

namespace dspsim {

struct SSimProfile {
    // Answer to system item 4; the editor compares its first eight characters.
    std::string versionText = "MPKA-DV1.00";
    // Frames addressed to another device are not answered.
    BYTE deviceAddress = 1;
    // Memory layout, system items and frame rules of the processor's line.
    const SSimLayout* layout = &kLineALayout;
    // Line A's memory at power-on (dspsim --blank: ESimMemory::kBlank).
    ESimMemory memory = ESimMemory::kFactory;
    // Line A's power-on values that differ from one editor's processor to
    // another's.
    SLineAPowerOn powerOn;
};

// The line-A processor with a blank memory (dspsim --blank): what the
// editor's own defaults mirror, for tests that compare the two.
inline SSimProfile BlankProfile()
{
    SSimProfile p;
    p.memory = ESimMemory::kBlank;
    return p;
}

// The line-A processor that "W740" expects: the first music input selected
// and every output with a role (front tweeters and mid-woofers, rear and
// centre full range, a subwoofer).
inline SSimProfile W740Profile()
{
    SSimProfile p;
    p.versionText = "MPK2-WV2.04";
    p.powerOn.selectedMusicInput = 0;
    p.powerOn.outputRoles = {1, 5, 7, 11, 15, 18, 21, 24};
    return p;
}

// The line-B processor that "DSP827" expects.
inline SSimProfile LineBProfile()
{
    SSimProfile p;
    p.versionText = "LBB61-V1.00";
    p.layout = &kLineBLayout;
    return p;
}

}  // namespace dspsim
