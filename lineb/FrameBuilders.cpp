/*
 * Turns bytes of the parameter image into frames for the processor. The builders look the bytes up
 * in the image, or use zeros for a read request, and pass them to Frame, which adds the low byte
 * of the device address. The exception is the device id request, which carries the asked id as its
 * address. Arguments that name nothing give null, so a caller has to expect it.
 */
#include "lineb/FrameBuilders.h"

#include <cstring>

#include "lineb/ProgramImage.h"
#include "model/FrameBuilders.h"
#include "model/OutputLinks.h"

namespace lineb {

namespace {

bool ValidProgram(int program)
{
    return program >= 0 && program <= kLastProgram;
}

bool StoredProgram(int program)
{
    return program >= 1 && program <= kStoredProgramCount;
}

bool EffectProgram(int program)
{
    return program >= kFirstEffectProgram && program <= kLastProgram;
}

BYTE Address()
{
    return static_cast<BYTE>(g_deviceAddress & 0xFF);
}

CSendData* Frame(BYTE command, int program, int type, int channel, int group, int link, const BYTE* payload, int size)
{
    return ::BuildFrame(Address(), command, program, type, channel, group, link, payload, size);
}

int LinkFlag(int output, int group)
{
    return OutputGroupLinkFlag(output, group, g_outputLinkGroup, kOutputCount);
}

} // namespace

BOOL IsOutputLinked(int output)
{
    return ::IsOutputLinked(output, g_outputLinkGroup, kOutputCount);
}

CSendData* BuildGroupFrame(int type, int channel, int group)
{
    if (type == kBlockStatusPoll) {
        const BYTE zeros[kGroupSize] = {};
        return Frame(kFrameCmdRead, 0, kBlockSystem, kItemStatus, 0, 0, zeros, kGroupSize);
    }
    const BYTE* source = GetProgramGroup(0, type, channel, group);
    if (!source)
        return nullptr;
    // Only outputs carry a link flag, and here it depends on the group too; a whole block asks
    // IsOutputLinked instead.
    const int link = type == kBlockOutput ? LinkFlag(channel, group) : 0;
    return Frame(kFrameCmdWrite, 0, type, channel, group, link, source, kGroupSize);
}

CSendData* BuildBlockFrame(int program, int type, int channel, BOOL fromLive, BOOL fromStoredProgram)
{
    if (!ValidProgram(program))
        return nullptr;
    // The program number goes into the frame, while source is where the bytes come from. Live
    // bytes for program 5 use source 0; effect program 25 without the flags uses source 25;
    // program 0 without fromLive gives -1 and so null.
    int source = 0;
    if (fromLive)
        source = 0;
    else if (type == kBlockEffect && !fromStoredProgram)
        source = EffectProgram(program) ? program : -1;
    else
        source = StoredProgram(program) ? program : -1;
    int size = 0;
    BYTE* block = source < 0 ? nullptr : GetProgramBlock(source, type, channel, &size);
    if (!block)
        return nullptr;
    if (type == kBlockEffect)
        size = kEffectBlockFrameSize;
    // This writes to the live image itself, not to a copy, so the switch stays on after the frame
    // is built.
    if (type == kBlockMusic && fromLive && program != 0)
        block[kInputLevelGroup * kGroupSize + kInputLevelOn] = 1;
    const int link = (type == kBlockOutput && IsOutputLinked(channel)) ? 1 : 0;
    return Frame(kFrameCmdWrite, program, type, channel, 0, link, block, size);
}

CSendData* BuildBlockRequestFrame(int program, int type, int channel, BOOL flag, BOOL /*secondFlag*/)
{
    // Looked up only to reject a block the image does not have; the payload is zeros.
    if (!GetProgramBlock(program, type, channel))
        return nullptr;
    const BYTE zeros[kGroupSize] = {};
    // CKTVCommand stores a reply with the whole-block group in the program it names, and one with
    // another group in the live program.
    const int group = (flag && program != 0) ? 0 : kWholeBlockGroup;
    return Frame(kFrameCmdRead, program, type, channel, group, 0, zeros, kGroupSize);
}

CSendData* BuildSystemRequestFrame(int item, int program, int deviceId)
{
    if (item < 0 || item > 0xFF || !ValidProgram(program))
        return nullptr;
    if (item == kItemDeviceId) {
        const BYTE id = static_cast<BYTE>(deviceId & 0xFF);
        return ::BuildFrame(id, kFrameCmdRead, program, kBlockSystem, item, 0, 0, &id, 1);
    }
    const BYTE zeros[kGroupSize] = {};
    return Frame(kFrameCmdRead, program, kBlockSystem, item, 0, 0, zeros, kGroupSize);
}

CSendData* BuildSystemFrame(int item, int program)
{
    if (!ValidProgram(program))
        return nullptr;
    // Sized for the position block; a record longer than kPositionBlockSize would need a larger
    // buffer here.
    BYTE payload[kPositionBlockSize] = {};
    int size = 0;
    if (item == kItemProgramName || item == kItemEffectName) {
        const BYTE* name = nullptr;
        if (program == 0)
            name = item == kItemProgramName ? g_liveProgram.name : g_liveProgram.effectName;
        else if (item == kItemProgramName && StoredProgram(program))
            name = g_storedPrograms[program - 1].name;
        else if (item == kItemEffectName && EffectProgram(program))
            name = g_effectPrograms[program - kFirstEffectProgram].name;
        if (!name)
            return nullptr;
        // The last byte is zero in the frame, whatever the image holds there.
        std::memcpy(payload, name, kNameSize - 1);
        payload[kNameSize - 1] = 0;
        size = kNameSize;
    } else {
        // Item 17 (serial number) and 4 (version) are read only.
        if (item == kItemVersion || item == kItemSerialText)
            return nullptr;
        const BYTE* record = GetSystemRecord(item, &size);
        if (!record)
            return nullptr;
        std::memcpy(payload, record, static_cast<size_t>(size));
    }
    return Frame(kFrameCmdWrite, program, kBlockSystem, item, 0, 0, payload, size);
}

}  // namespace lineb
