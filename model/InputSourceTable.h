#pragma once
// Which input sources the current music channel may take, per input mode.
#include "platform/base/Types.h"

class CInputSourceTable {
public:
    static constexpr int kSources = 7;   // sources 0..5, 6 = none
    static constexpr int kModes = 3;
    static constexpr int kMaxRows = 6;
    static constexpr int kRowsPerMode[kModes] = {6, 5, 4};

    // Selected source none, row = row 0 of mode 0, the three tables filled.
    void Init();
    // Loads the channel's row of the mode's table (when it has one) and keeps
    // the selected source only when the row allows it; else selects none.
    BOOL SelectRow(int channel, int mode);

    int selected = 6;
    BYTE row[kSources] = {};
    BYTE tables[kModes][kMaxRows][kSources] = {};
};

extern CInputSourceTable g_inputSources;
