#pragma once
// W740's own resources over the shared ones: its main form, About box and
// message box templates, its title and document strings, and the pictures
// drawn for it (the skin, the About box's picture).
#include "resources/Resources.h"

namespace w740 {

const SResourceOverlay& W740ResourceOverlay();

}  // namespace w740
