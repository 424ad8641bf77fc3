// Line B's spin and fader rules.
#include "lineb/ui/BitmapSlider.h"
#include "lineb/ui/NumSpin.h"

namespace lineb {

const SSpinRules& LineBSpinRules()
{
    static const SSpinRules rules = [] {
        SSpinRules r;
        r.delayUnitSteps = false;
        r.outOfRangeKeeps = true;
        return r;
    }();
    return rules;
}

const SSliderRules& LineBSliderRules()
{
    static const SSliderRules rules = [] {
        SSliderRules r;
        r.pageStep = 20;
        r.keepRangeMin = true;
        r.bitmapsRepaintParent = false;
        r.skipRepeatedThumb = false;
        r.disabledThumb = false;
        return r;
    }();
    return rules;
}

}  // namespace lineb
