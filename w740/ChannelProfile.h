#pragma once
// The second line-A editor's channel profile: line A's channels with its
// filter profile, GEQ mode on for outputs, crossover slope bytes used as
// loaded, every filter of an output edited, and its role presets.
#include "model/ChannelProfile.h"

namespace w740 {

const SChannelProfile& W740ChannelProfile();

}  // namespace w740
