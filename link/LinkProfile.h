#pragma once
// What an editor's link takes from its profile: the USB identity of its
// processor and the settings key under which it records the devices its
// running copies have taken (each editor derives it from its own settings
// root; the default serves a link made without an editor).
#include "platform/base/Types.h"

struct SLinkProfile {
    WORD usbVendorId = 0x0483;
    WORD usbProductId = 0x5750;
    WORD usbVersion = 0x0200;  // the device's release number
    const char* usbClaimsKey = "Software\\DSP link\\USB";
};
