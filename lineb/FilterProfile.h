#pragma once
// Line B's filter constants: the shared filter class with this profile is
// line B's band filter (±20 dB scale, 35-pixel plot inset, peaking term
// ln 2, Butterworth 24 dB/Oct defaults in GEQ mode, slope codes 0..6 for
// 12..48 dB/Oct and 7 for off, line B's texts and flags).
#include "model/FilterProfile.h"

namespace lineb {

const SFilterProfile& LineBFilterProfile();

}  // namespace lineb
