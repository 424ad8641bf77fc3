#pragma once
// Line B's spin: the shared spin stepping every kind but the frequencies by
// one (no delay-unit steps, no delay message), and refusing a code outside
// its range with a box that names its field, changing nothing; inside a
// refresh of the model such a code is held to the range with a trace line.
#include "controls/NumSpin.h"

namespace lineb {

const SSpinRules& LineBSpinRules();

class CNumSpin : public ::CNumSpin {
public:
    CNumSpin() : ::CNumSpin(LineBSpinRules()) {}
};

}  // namespace lineb
