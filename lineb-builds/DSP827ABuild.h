#pragma once
// "DSP827A", the second line-B program: DSP827's build with its own texts,
// file extensions, identity and settings root, a channel profile whose
// outputs start with their own side's mix level open, and a main form with
// the seat map at its left and the master volume to +6 dB.
#include "lineb/ui/LineBBuild.h"
#include "resources/Resources.h"

struct SChannelProfile;

namespace lineb {

const SChannelProfile& DSP827AChannelProfile();
const SResourceOverlay& DSP827AResourceOverlay();
const SEditorProfile& DSP827AEditorProfile();
const SLineBBuild& DSP827ABuild();

}  // namespace lineb
