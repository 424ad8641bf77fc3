/*
 * Hands out one shared set of constants, filled in on the first call and reused afterwards.
 */
#include "lineb/FirmwareProfile.h"

namespace lineb {

const SFirmwareProfile& LineBFirmwareProfile()
{
    static const SFirmwareProfile profile = [] {
        SFirmwareProfile p;
        p.dspImageSize = 65535;
        p.totalIsAnsweredFrames = TRUE;
        p.endSetsTransferRange = FALSE;
        return p;
    }();
    return profile;
}

}  // namespace lineb
