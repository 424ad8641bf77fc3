/*
 * Moves channel values in and out of the byte groups of the parameter image. ChannelLiveGroup
 * finds a group's bytes, and each Pack function has a Load partner that uses the same offsets, so
 * the two must be changed together. The record functions check no sizes: the caller provides eight
 * bytes for a crossover record and four for a dynamics record.
 */
#include "model/ChannelRecords.h"

#include "model/PresetImage.h"

BYTE* ChannelLiveGroup(const SChannelImageAccess& image, int type, int channel, int group)
{
    BYTE* block = image.liveBlock(type, channel);
    // The group must fit whole: in a block of 20 bytes, group 1 ends at 16 and is given, while
    // group 2 would end at 24 and gives null.
    if (!block || group < 0 || (group + 1) * kGroupSize > image.blockSize(type))
        return nullptr;
    return block + group * kGroupSize;
}

void PackCrossoverFilter(const CFilter* f, BYTE* p, BOOL atTarget)
{
    if (!f)
        return;
    // The two differ while the device frequency is still being stepped towards the set one.
    WriteImageWord(p, atTarget ? f->GetFreq() : f->GetDeviceFreq());
    p[2] = f->GetDesignByte();
    p[3] = f->GetSlopeByte();
}

void PackCrossoverRecord(BYTE* record, const CFilter* highPass, const CFilter* lowPass)
{
    PackCrossoverFilter(highPass, record + kXoverHpFreq);
    PackCrossoverFilter(lowPass, record + kXoverLpFreq);
}

void LoadCrossoverFilter(CFilter* f, const BYTE* p)
{
    if (!f)
        return;
    f->SetFreq(ReadImageWord(p), FALSE);
    f->SetDesign(p[2], FALSE);
    f->SetSlope(p[3], FALSE);
    f->AdvanceDeviceFreq(0);
}

void LoadCrossoverRecord(const BYTE* record, CFilter* highPass, CFilter* lowPass)
{
    LoadCrossoverFilter(highPass, record + kXoverHpFreq);
    LoadCrossoverFilter(lowPass, record + kXoverLpFreq);
}

void PackDynamicsRecord(BYTE* record, const SDynamicsRecord& values)
{
    WriteImageWord(record, values.level);
    // Only the low byte is kept: 300 would be stored as 44.
    record[2] = static_cast<BYTE>(values.param2);
    record[3] = static_cast<BYTE>(values.param3);
}

SDynamicsRecord LoadDynamicsRecord(const BYTE* record)
{
    SDynamicsRecord values;
    values.level = ReadImageWord(record);
    values.param2 = record[2];
    values.param3 = record[3];
    return values;
}
