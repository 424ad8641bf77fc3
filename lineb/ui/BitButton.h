#pragma once
// Line B's push button: the shared button, which never tells its parent of
// pointer moves.
#include "controls/BitButton.h"

namespace lineb {

class CBitButton : public ::CBitButton {
public:
    CBitButton() : ::CBitButton(SRules{false}) {}
};

}  // namespace lineb
