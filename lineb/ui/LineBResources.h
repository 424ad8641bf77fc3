#pragma once
// Line B's own resources over the shared ones: its About box, its main
// form, its transfer window, its title and document strings, its icon, its
// faders' pictures and the form's backgrounds.
#include "platform/ui/DialogTemplate.h"
#include "resources/Resources.h"

struct SDialogTemplate;

namespace lineb {

const SResourceOverlay& LineBResourceOverlay();
// The main form's template (101).
const SDialogTemplate& LineBFormTemplate();
// Template 136: the output equaliser page.
const SDialogTemplate& LineBOutputPageTemplate();

}  // namespace lineb
