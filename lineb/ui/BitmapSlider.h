#pragma once
// Line B's fader: the shared fader with a page step of 20, its minimum kept
// as given, new bitmaps that leave the parent alone and are loaded every
// time, and no thumb at all while disabled.
#include "controls/BitmapSlider.h"

namespace lineb {

const SSliderRules& LineBSliderRules();

class CBitmapSlider : public ::CBitmapSlider {
public:
    CBitmapSlider() : ::CBitmapSlider(LineBSliderRules()) {}
};

}  // namespace lineb
