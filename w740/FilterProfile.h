#pragma once
// The second line-A editor's filter constants: the shared filter class with
// this profile is its band and crossover filter (slopes coded 0..6 and 7 for
// off, Bessel orders substituted, 24 dB/Oct GEQ defaults, a reset that keeps
// the band's kind and slope).
#include "model/FilterProfile.h"

namespace w740 {

// Line A's section values but for the Butterworth 48 dB/Oct high-pass.
const SCrossoverTables& W740CrossoverTables();
const SFilterProfile& W740FilterProfile();

}  // namespace w740
