#pragma once
// Frames to the processor, built from the parameter image. Layout (all
// frames, both directions; L = payload length + 16):
//   0-3 6E 6E 6E EE, 4 command, 5 device address, 6 preset, 7 block type,
//   8 channel or system item, 9 group, 10 link flag, 11 0, 12-13 payload
//   length (little-endian), payload, L-2 XOR of bytes 4..L-3, L-1 AA.
// Each build fills a buffer of its own, so the user-interface thread and the
// link worker may build at the same time. The caller owns the returned
// frame (normally it hands it to the send queue); null means the arguments
// name no frame.
#include "model/SendData.h"
#include "platform/base/Types.h"

constexpr BYTE kFrameSync[4] = {0x6E, 0x6E, 0x6E, 0xEE};
constexpr BYTE kFrameCmdWrite = 0xA1;
constexpr BYTE kFrameCmdRead = 0xA2;
constexpr BYTE kFrameTrailer = 0xAA;
constexpr int kFrameHeaderSize = 14;
constexpr int kFrameOverhead = 16;
constexpr int kFrameMaxPayload = 296;
// Group byte of a whole-block read request.
constexpr BYTE kWholeBlockGroup = 0x77;

// System items exchanged as one frame.
enum : int {
    kSysItemPresetName = 0,
    kSysItemInputBlock = 2,
    kSysItemStatus = 3,
    kSysItemVersion = 4,
    kSysItemMasterBlock = 5,
    kSysItemOutputRoles = 6,
    kSysItemCurrentPreset = 52,
    kSysItemSlotTable = 64,
    kSysItemFactoryDefault = 65,
};

// XOR of count bytes: the checksum of frames in both directions.
BYTE XorBytes(const BYTE* p, int count);
// XOR of bytes 4..length-3.
BYTE ComputeFrameChecksum(const BYTE* frame, int length);
// Writes the checksum into byte length-2 and AA into byte length-1 of a
// buffer whose header and payload are in place. A null buffer or a length
// below 16 is refused.
BOOL FinishFrame(BYTE* buffer, int length);

// A frame from its header fields and payload (any line's layout tables).
CSendData* BuildFrame(BYTE command, int preset, int type, int channel, int group, int linkFlag,
                      const BYTE* payload, int payloadLength);
// The same with the device address byte given (each line keeps its own).
CSendData* BuildFrame(BYTE address, BYTE command, int preset, int type, int channel, int group, int linkFlag,
                      const BYTE* payload, int payloadLength);

// One 8-byte group of the live preset (24 bytes); type 7 builds the status
// poll instead. Output bands (0-30), crossover and mix groups carry the
// output's link flag.
CSendData* BuildGroupFrame(int type, int channel, int group);
// A whole block (types 1, 2, 3, 4) from the live preset (fromCurrent) or
// from stored preset `preset`; the header carries `preset` either way.
// Music and output blocks from the live preset arm the preset-name check.
CSendData* BuildBlockFrame(int preset, int type, int channel, BOOL fromCurrent, BOOL fromStored);
// Read request of a whole block; group byte 0 when byPreset and preset > 0,
// else 0x77.
CSendData* BuildBlockRequestFrame(int preset, int type, int channel, BOOL byPreset, BOOL unused = FALSE);
// Read request of a system item.
CSendData* BuildSystemRequestFrame(int item, int preset, int unused = 0);
// Write frame of system item 0, 2, 5, 6, 52, 64 or 65.
CSendData* BuildSystemFrame(int item, int preset);
