#pragma once
// The master volume both the level page and the output page show: system
// item 5's signed 16-bit master word (0..66, 60 = 0 dB) and its master-on
// byte. Each call takes the model lock itself (the link's reply thread
// writes these bytes under it).
#include "platform/base/Types.h"

constexpr int kMasterWordMax = 66;

int ReadMasterWord();
BOOL ReadMasterOn();
// Stores a new master word; a level set while the master is off switches
// it on (switchedOn). FALSE, nothing stored, when the word is unchanged.
BOOL StoreMasterLevel(int value, BOOL& switchedOn);
void StoreMasterOn(BOOL on);
