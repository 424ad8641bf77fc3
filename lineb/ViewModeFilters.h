#pragma once
// The filters each view mode of the processor allows: in mode 1 the music
// channel's band 7 peaks and band 9 is a high shelf, and the crossovers
// offer 12 to 48 dB/Oct and OFF; in mode 2 band 7 is a high shelf (band 9
// left as it is) and the crossovers offer 12 and 24 only.
namespace lineb {

class CKTV_Data;

// Mode 1 or 2; nothing without a model.
void SetViewModeFilters(CKTV_Data* model, int mode);

}  // namespace lineb
