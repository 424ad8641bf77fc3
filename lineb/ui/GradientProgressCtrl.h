#pragma once
// Line B's progress bar: the shared bar over a dark grey background.
#include "controls/GradientProgressCtrl.h"

namespace lineb {

constexpr COLORREF kProgressBackground = 0x484849;

class CGradientProgressCtrl : public ::CGradientProgressCtrl {
public:
    CGradientProgressCtrl() : ::CGradientProgressCtrl(kProgressBackground) {}
};

}  // namespace lineb
