#pragma once
// Line B's update files: a DSP image of 65,535 bytes, and a bar that counts
// the answered step frames, so that it is full exactly at the end. The
// producers leave the form's transfer bar alone.
#include "link/FirmwareUpload.h"

namespace lineb {

const SFirmwareProfile& LineBFirmwareProfile();

}  // namespace lineb
