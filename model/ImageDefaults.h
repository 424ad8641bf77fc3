#pragma once
// Start-up defaults of the parameter image and the repair of tweeter
// crossovers after a preset has been loaded.

// The defaults, run once at start-up before any window exists. Every byte of
// the image the defaults do not name is zero afterwards.
void ResetParameterImage();
// For every output with a tweeter role: high-pass at least 1000 Hz (the
// low-pass then moved to 20000 Hz when it lay below) and no OFF high-pass
// slope. Only the live image changes; the caller reloads the objects.
void ClampTweeterCrossovers();
