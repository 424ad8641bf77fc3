#pragma once
// The launcher's own resources over the shared ones (its ids mean other
// things in the editors): dialog 102, its strings and the pictures of the
// "LAUNCHER" artwork set (icon, hand cursor 130, backgrounds 131 and 132,
// button pictures 133..140, 142, 143, the bar's tile 141).
#include "resources/Resources.h"

struct SEditorProfile;

const SResourceOverlay& LauncherResourceOverlay();
// The launcher as RunEditor runs it: its title, its overlay, no settings.
const SEditorProfile& LauncherEditorProfile();
