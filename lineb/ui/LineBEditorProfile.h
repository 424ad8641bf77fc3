#pragma once
// "DSP827" as one editor profile: its title and settings root, the
// processor identity it accepts, line B's channel, filter and value-kind
// profiles, its frames and its own resources.
#include "editor/EditorProfile.h"
#include "lineb/LineBLink.h"

namespace lineb {

const SNumKindConstants& LineBNumKinds();
const SEditorProfile& DSP827EditorProfile();

}  // namespace lineb
