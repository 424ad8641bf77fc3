#pragma once
// What the second line-A editor's profile holds of the model: parameter
// defaults and delay limit, filter and channel profiles, and value kinds.
#include "editor/EditorProfile.h"

namespace w740 {

const SModelProfile& W740ModelProfile();
// Delays up to 20 ms, texts printed as computed, and the long-delay kind.
const SNumKindConstants& W740NumKinds();

// Puts the model's parts into the editor's profile; RunEditor installs
// them with the rest before the parameter defaults run.
void AddModelProfiles(SEditorProfile& profile);
// Installs the model's parts alone (no settings, identity or resources).
void InstallModelProfiles();

}  // namespace w740
