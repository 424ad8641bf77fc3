/*
 * Keeps the permitted sources for each input mode and music channel, and drops a selection that
 * the channel's row forbids.
 */
#include "model/InputSourceTable.h"

#include <cstring>

CInputSourceTable g_inputSources;

namespace {

// Row = music channel; 1 = that source may be chosen.
constexpr BYTE kTables[CInputSourceTable::kModes][CInputSourceTable::kMaxRows][CInputSourceTable::kSources] = {
    {
        {0, 1, 1, 1, 1, 1, 1},
        {1, 0, 1, 1, 0, 0, 1},
        {1, 1, 0, 0, 1, 1, 1},
        {1, 1, 0, 0, 1, 1, 1},
        {1, 0, 1, 1, 0, 1, 1},
        {1, 0, 1, 1, 1, 0, 1},
    },
    {
        {0, 1, 1, 1, 1, 0, 1},
        {1, 0, 1, 0, 0, 0, 1},
        {1, 1, 0, 0, 1, 0, 1},
        {1, 0, 0, 0, 1, 0, 1},
        {1, 0, 1, 1, 0, 0, 1},
        {},
    },
    {
        {0, 1, 1, 1, 0, 0, 1},
        {1, 0, 1, 0, 0, 0, 1},
        {1, 1, 0, 0, 0, 0, 1},
        {1, 0, 0, 0, 0, 0, 1},
        {},
        {},
    },
};

} // namespace

void CInputSourceTable::Init()
{
    selected = 6;
    std::memcpy(tables, kTables, sizeof tables);
    std::memcpy(row, tables[0][0], sizeof row);
}

BOOL CInputSourceTable::SelectRow(int channel, int mode)
{
    // A mode or channel outside the table leaves the earlier row loaded, and the test below uses
    // that one.
    if (mode >= 0 && mode < kModes && channel >= 0 && channel < kRowsPerMode[mode])
        std::memcpy(row, tables[mode][channel], sizeof row);
    // In mode 1, channel 1 forbids source 3, so that choice becomes 6; source 6 is allowed in
    // every row SelectRow can load.
    if (selected >= 0 && selected < kSources && row[selected] == 1)
        return TRUE;
    selected = 6;
    return FALSE;
}
