#pragma once
// Start-up defaults of the parameter image and the repair of tweeter
// crossovers after a preset has been loaded.
#include "platform/base/Types.h"

// The defaults, run once at start-up before any window exists. Every byte of
// the image the defaults do not name is zero afterwards.
void ResetParameterImage();
// Writes count flat band groups (1000 Hz, gain code 600, bandwidth index 0,
// slope 0, peaking) from the start of a block.
void WriteDefaultBands(BYTE* block, int count);
// For every output with a tweeter role: high-pass at least 1000 Hz (the
// low-pass then moved to 20000 Hz when it lay below) and no OFF high-pass
// slope. Only the live image changes; the caller reloads the objects (and
// tells the processor). Returns the outputs changed, bit n for output n.
int ClampTweeterCrossovers();
// The same repair of one crossover record (the group's bytes); TRUE when it
// changed anything.
BOOL RepairTweeterCrossover(BYTE* xover);
