#pragma once
// How this editor's controls look: its response graph (grey grid lines, a
// grey frame around the music and output plots, light frequency labels at
// 18 points, every band of an output labelled and found by the pointer, no
// linked-output mark) and the older forms of five skinned controls.
#include "controls/ControlForms.h"
#include "controls/ResponseGraphLook.h"
#include "editor/EditorProfile.h"

namespace w740 {

const SResponseGraphLook& W740GraphLook();
const SControlForms& W740ControlForms();

// Puts both into the editor's profile.
void AddControlProfiles(SEditorProfile& profile);

}  // namespace w740
