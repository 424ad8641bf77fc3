#pragma once
// The per-channel steps of a model's change scan, shared by the editors'
// model roots: each returns the write frame of the first pending change of
// one channel (clearing or stepping what it sends), or null. Callers hold
// the model lock.
#include <atomic>

#include "platform/base/Types.h"

class CKTV_OutData;
class CMusic_InData;
class CSendData;

// Which steps a line's scan takes.
struct SScanSteps {
    // Music input: its bands after the level and gate groups.
    BOOL musicBands = TRUE;
    // Output: the compressor group after the crossover, and the source-mix
    // group after the crossover (before the compressor).
    BOOL outputCompressor = TRUE;
    BOOL outputMix = FALSE;
    // Set to 1 by every change that goes out (the preset-name check);
    // null for none.
    std::atomic<int>* changeSent = nullptr;
};

// Level group, gate group, then (by the steps) the first dirty band.
CSendData* ScanMusic(CMusic_InData& music, const SScanSteps& steps);
// Name, level, crossover, (mix), (compressor), limiter, then the first dirty
// band. A name too long for its field goes out as the field holds it and
// WM_NAME_TOO_LONG is posted.
CSendData* ScanOutput(CKTV_OutData& out, const SScanSteps& steps);
