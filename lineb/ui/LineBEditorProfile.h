#pragma once
// "DSP827" as one editor profile: its title and settings root, the
// processor identity it accepts, line B's channel, filter and value-kind
// profiles, its frames and its own resources.
#include "editor/EditorProfile.h"

namespace lineb {

const SNumKindConstants& LineBNumKinds();
const SEditorProfile& DSP827EditorProfile();
// The link's timings: reports written back to back, 10 ms between data
// cycles, 2 s after a keep-alive burst, 3 s before reopening after the
// apply step, line B's waits by firmware step; no claims.
const SLinkProfile& LineBLinkProfile();
// Seconds the firmware read step waits for the answer to a step.
int LineBFirmwareStepBudget(int step);

}  // namespace lineb
