#pragma once
// Line B's channel profile: the shared microphone, music and output classes
// with line B's defaults, block layout, filter profile and connection flag,
// packing into line B's live program and returning line B's frames.
#include "model/ChannelProfile.h"

namespace lineb {

// Live blocks of line B's program image and its frame builders: the
// microphone (channel 0), the music input (channel 2), outputs 0..5 and
// the effect area (channel 0); null for any other block.
const SChannelImageAccess& LineBChannelImageAccess();
// DSP827's channel profile.
const SChannelProfile& LineBChannelProfile();
// The channel profile line B's routes and model root give their channels:
// the one the build put in force at start-up (DSP827's until then; null
// puts DSP827's back).
const SChannelProfile& LineBBuildChannelProfile();
void SetLineBBuildChannelProfile(const SChannelProfile* profile);
// Makes line B's filter profile and the build's channel profile the ones
// new model objects take; called once at start-up before the model is built.
void InstallLineBProfiles();

}  // namespace lineb
