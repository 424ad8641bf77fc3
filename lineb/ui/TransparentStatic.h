#pragma once
// Line B's transparent label: only its colour is its own; it remembers no
// text, so every text given is set.
#include "controls/TransparentStatic.h"

namespace lineb {

class CTransparentStatic : public ::CTransparentStatic {
public:
    CTransparentStatic() : ::CTransparentStatic(false) {}
};

}  // namespace lineb
