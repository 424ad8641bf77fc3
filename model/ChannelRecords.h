#pragma once
// Byte records the channel blocks of the parameter image share: a group of
// the live block, the 8-byte crossover record (high-pass at 0, low-pass at
// 4: 16-bit frequency, design, slope each) and the 4-byte dynamics record
// (16-bit level, two byte values). The callers hold the model lock.
#include "model/ChannelProfile.h"
#include "model/Filter.h"
#include "platform/base/Types.h"

class CSendData;

// Group g of a channel's block of the live image; null when there is no
// block or the group lies outside it.
BYTE* ChannelLiveGroup(const SChannelImageAccess& image, int type, int channel, int group);

// One filter's four bytes: its device frequency (its set frequency when
// atTarget), design and slope. Nothing for no filter.
void PackCrossoverFilter(const CFilter* f, BYTE* p, BOOL atTarget = FALSE);
// Both filters at their places in a crossover record.
void PackCrossoverRecord(BYTE* record, const CFilter* highPass, const CFilter* lowPass);
// One filter from four bytes as the device holds them (not an edit by the
// user): frequency, design, slope; the filter is left clean.
void LoadCrossoverFilter(CFilter* f, const BYTE* p);
// Both filters from a crossover record; a missing filter is passed over.
void LoadCrossoverRecord(const BYTE* record, CFilter* highPass, CFilter* lowPass);

struct SDynamicsRecord {
    int level = 0;
    int param2 = 0;
    int param3 = 0;
};
// The level goes out as its low 16 bits and comes back sign-extended.
void PackDynamicsRecord(BYTE* record, const SDynamicsRecord& values);
SDynamicsRecord LoadDynamicsRecord(const BYTE* record);
