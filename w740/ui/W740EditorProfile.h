#pragma once
// "W740" as one editor profile: its title and settings root, the USB
// claims key beside it, the processor identity it accepts, its model
// profiles, frames, fonts, curve colour, dialogs and its own resources.
#include "editor/EditorProfile.h"

namespace w740 {

const SEditorProfile& W740EditorProfile();

}  // namespace w740
