#pragma once
// "DSP827A2", the third line-B program: DSP827A's build with its own texts
// and settings root, outputs whose delay word starts at 0, and a few changes
// of behaviour: the transfer window centred, the listening position shown
// again after a program load or read, delays that change only on a new
// value, rounded delay texts, the third input source, and one character of
// the model and version labels drawn in a second font.
#include "lineb/ui/LineBBuild.h"
#include "resources/Resources.h"

struct SChannelProfile;

namespace lineb {

const SChannelProfile& DSP827A2ChannelProfile();
const SResourceOverlay& DSP827A2ResourceOverlay();
const SEditorProfile& DSP827A2EditorProfile();
const SLineBBuild& DSP827A2Build();

}  // namespace lineb
