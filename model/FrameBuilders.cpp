/*
 * Turns preset images, system settings and link state into frames for the device. Each builder
 * checks its request, picks the source bytes and their size, and ends in the BuildFrame overload
 * that takes an address, which writes the header, copies the payload and has FinishFrame close the
 * frame. A null result means the request was refused; otherwise the caller owns the frame. Preset
 * 0 stands for the current image and stored presets count from 1.
 */
#include "model/FrameBuilders.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "model/LinkState.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"

namespace {

bool ValidPreset(int preset)
{
    // Accepts 0 as well, unlike ValidStoredPreset, because headers also name the current preset.
    return preset >= 0 && preset <= kStoredPresetCount;
}

bool ValidStoredPreset(int preset)
{
    return preset >= 1 && preset <= kStoredPresetCount;
}

const SPresetImage* StoredPreset(int preset)
{
    return ValidStoredPreset(preset) ? &g_machinePresets[preset - 1] : nullptr;
}

} // namespace

// Eight bytes at a time, folded at the end: an upload checks thousands of
// frames.
BYTE XorBytes(const BYTE* p, int count)
{
    std::uint64_t wide = 0;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t w;
        // Copied rather than read through a cast pointer, since p may have any alignment.
        std::memcpy(&w, p + i, sizeof w);
        wide ^= w;
    }
    // XOR ignores order, so each byte lane gathers its own share and the three folds bring all
    // eight into the lowest byte. With count 13, one word is folded and the loop below adds the
    // last five bytes.
    wide ^= wide >> 32;
    wide ^= wide >> 16;
    wide ^= wide >> 8;
    BYTE x = static_cast<BYTE>(wide);
    for (; i < count; ++i)
        x ^= p[i];
    return x;
}

BYTE ComputeFrameChecksum(const BYTE* frame, int length)
{
    // Leaves out the four sync bytes in front and the checksum and trailer behind. For a length of
    // 30 it covers bytes 4 to 27.
    return XorBytes(frame + 4, length - 6);
}

BOOL FinishFrame(BYTE* buffer, int length)
{
    // Must run after header and payload are in place, because the checksum covers both. A refused
    // buffer is left untouched.
    if (!buffer || length < kFrameOverhead)
        return FALSE;
    buffer[length - 2] = ComputeFrameChecksum(buffer, length);
    buffer[length - 1] = kFrameTrailer;
    return TRUE;
}

CSendData* BuildFrame(BYTE command, int preset, int type, int channel, int group, int linkFlag,
                      const BYTE* payload, int payloadLength)
{
    return BuildFrame(static_cast<BYTE>(g_deviceAddress), command, preset, type, channel, group, linkFlag, payload,
                      payloadLength);
}

CSendData* BuildFrame(BYTE address, BYTE command, int preset, int type, int channel, int group, int linkFlag,
                      const BYTE* payload, int payloadLength)
{
    // The length field has 16 bits, hence the upper limit. A null payload is accepted only with
    // length 0.
    if (payloadLength < 0 || payloadLength > 0xFFFF || (payloadLength > 0 && !payload))
        return nullptr;
    const int length = payloadLength + kFrameOverhead;
    auto frame = std::make_unique<CSendData>();
    BYTE* f = frame->AllocateData(length);
    std::memcpy(f, kFrameSync, sizeof kFrameSync);
    f[4] = command;
    f[5] = address;
    f[6] = static_cast<BYTE>(preset);
    f[7] = static_cast<BYTE>(type);
    f[8] = static_cast<BYTE>(channel);
    f[9] = static_cast<BYTE>(group);
    f[10] = static_cast<BYTE>(linkFlag);
    f[11] = 0;
    // Low byte first: a payload of 300 bytes (0x012C) is written as 0x2C, 0x01.
    f[12] = static_cast<BYTE>(payloadLength & 0xFF);
    f[13] = static_cast<BYTE>((payloadLength >> 8) & 0xFF);
    if (payloadLength > 0)
        std::memcpy(f + kFrameHeaderSize, payload, static_cast<size_t>(payloadLength));
    FinishFrame(f, length);
    frame->SetLength(length);
    return frame.release();
}

CSendData* BuildGroupFrame(int type, int channel, int group)
{
    // A poll is a read request for the status item, so the channel and group arguments play no
    // part in it.
    if (type == kBlockStatusPoll) {
        const BYTE zeros[kGroupSize] = {};
        return BuildFrame(kFrameCmdRead, 0, kBlockSystem, kSysItemStatus, 0, 0, zeros, kGroupSize);
    }
    const BYTE* source = GetImageGroup(g_currentPreset, type, channel, group);
    if (!source)
        return nullptr;
    // Only output groups carry a link flag; other types send 0.
    const int link = type == kBlockOutput ? OutputGroupLinkFlag(channel, group, g_outputLinkGroup, 8) : 0;
    return BuildFrame(kFrameCmdWrite, 0, type, channel, group, link, source, kGroupSize);
}

CSendData* BuildBlockFrame(int preset, int type, int channel, BOOL fromCurrent, BOOL fromStored)
{
    if (!ValidPreset(preset))
        return nullptr;
    // fromCurrent decides the source alone, while the preset number still goes into the header, so
    // the current image can be sent under preset 3. Without fromCurrent, preset 0 has no stored
    // image and is refused.
    const SPresetImage* image = fromCurrent ? &g_currentPreset : StoredPreset(preset);
    // The effect from a stored preset only when asked for explicitly.
    if (type == kBlockEffect && !fromCurrent && !fromStored)
        image = nullptr;
    if (!image)
        return nullptr;

    int size = 0;
    switch (type) {
    case kBlockMic: size = kMicBlockSize; break;
    case kBlockEffect: size = kEffectBlockFrameSize; break;
    case kBlockMusic: size = kMusicBlockSize; break;
    case kBlockOutput: size = kOutputBlockSize; break;
    default: return nullptr;
    }
    const BYTE* source = GetImageBlock(*image, type, channel);
    if (!source)
        return nullptr;
    // The link flag comes from the present link state, even when the block is taken from a stored
    // preset.
    const int link = (type == kBlockOutput && IsOutputLinked(channel)) ? 1 : 0;
    CSendData* frame = BuildFrame(kFrameCmdWrite, preset, type, channel, 0, link, source, size);
    // Raised only once a frame exists, so a refused request leaves the flag alone.
    if (frame && fromCurrent && (type == kBlockMusic || type == kBlockOutput))
        g_checkPresetName = 1;
    return frame;
}

CSendData* BuildBlockRequestFrame(int preset, int type, int channel, BOOL byPreset, BOOL /*unused*/)
{
    // The image block is looked up only to check type and channel; none of its bytes are sent.
    if (!ValidPreset(preset) || !GetImageBlock(g_currentPreset, type, channel))
        return nullptr;
    const BYTE zeros[kGroupSize] = {};
    // Group 0 needs both byPreset and a stored preset: preset 5 with byPreset gives 0, while
    // preset 0 gives kWholeBlockGroup either way.
    const int group = (byPreset && preset != 0) ? 0 : kWholeBlockGroup;
    return BuildFrame(kFrameCmdRead, preset, type, channel, group, 0, zeros, kGroupSize);
}

CSendData* BuildSystemRequestFrame(int item, int preset, int /*unused*/)
{
    // The item travels in the one-byte channel field, so larger values would be cut.
    if (item < 0 || item > 0xFF || !ValidPreset(preset))
        return nullptr;
    const BYTE zeros[kGroupSize] = {};
    return BuildFrame(kFrameCmdRead, preset, kBlockSystem, item, 0, 0, zeros, kGroupSize);
}

CSendData* BuildSystemFrame(int item, int preset)
{
    if (!ValidPreset(preset))
        return nullptr;
    // Zeroed at the start, so bytes a case does not fill go out as 0; the factory default item
    // sends eight such zeros.
    BYTE payload[kSlotTableSize] = {};
    int size = 0;
    switch (item) {
    case kSysItemPresetName: {
        // The range check above leaves only 0 or a stored number here, so the image is not null.
        const SPresetImage* image = preset == 0 ? &g_currentPreset : StoredPreset(preset);
        // The last byte is kept for the terminator, so a name filling the whole field loses its
        // final character.
        std::memcpy(payload, image->name, kPresetNameSize - 1);
        payload[kPresetNameSize - 1] = 0;
        size = kPresetNameSize;
        break;
    }
    case kSysItemInputBlock:
        std::memcpy(payload, g_systemSettings + kSysInputBlock, 8);
        size = 8;
        break;
    case kSysItemMasterBlock:
        std::memcpy(payload, g_systemSettings + kSysMasterBlock, 8);
        // Byte 3 travels only while byte 7 says it was set on purpose.
        if (payload[7] == 0)
            payload[3] = 0;
        size = 8;
        break;
    case kSysItemOutputRoles:
        std::memcpy(payload, g_systemSettings + kSysOutputRoles, 8);
        size = 8;
        break;
    case kSysItemCurrentPreset:
        payload[0] = g_systemSettings[kSysCurrentPreset];
        size = 1;
        break;
    case kSysItemSlotTable:
        std::memcpy(payload, g_slotTable, kSlotTableSize);
        size = kSlotTableSize;
        break;
    case kSysItemFactoryDefault:
        size = 8;
        break;
    default:
        return nullptr;
    }
    return BuildFrame(kFrameCmdWrite, preset, kBlockSystem, item, 0, 0, payload, size);
}
