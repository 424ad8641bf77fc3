#pragma once
// Line B's own resources over the shared ones: its About box, its empty
// main form, its transfer window, its title and document strings, its icon and its faders'
// pictures.
#include "resources/Resources.h"

namespace lineb {

const SResourceOverlay& LineBResourceOverlay();

}  // namespace lineb
