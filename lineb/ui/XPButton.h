#pragma once
// Line B's two-state key: the shared key, which never tells its parent of
// pointer moves.
#include "controls/XPButton.h"

namespace lineb {

class CXPButton : public ::CXPButton {
public:
    CXPButton() : ::CXPButton(SRules{false}) {}
};

}  // namespace lineb
