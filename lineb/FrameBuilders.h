#pragma once
// Line B's frames to the processor, built from its parameter image. The wire
// layout, checksum and trailer are line A's (model/FrameBuilders.h); the
// program numbers (0..40), block sizes, system items and the address byte
// are line B's. Each build fills a buffer of its own (no shared build
// area), so any thread may build. The caller owns the returned frame; null
// means the arguments name no frame.
#include "model/SendData.h"
#include "platform/base/Types.h"

namespace lineb {

// Write frame (24 bytes) of one 8-byte group of the live program: types 1
// microphone (channel 0), 2 effect (channel 0), 3 music (channel 2), 4
// output (0..5). Type 7 builds the status request (system item 3) instead,
// with eight zero payload bytes.
CSendData* BuildGroupFrame(int type, int channel, int group);
// Write frame of a whole block of `program`: from the live program
// (fromLive; a music block of a program other than 0 switches the live
// music on first) or from the stored program `program` - 1; the effect area
// without fromStoredProgram comes from effect program `program` - 21.
CSendData* BuildBlockFrame(int program, int type, int channel, BOOL fromLive, BOOL fromStoredProgram);
// Read request of a whole block; group 0 (load the program into the live
// one) when flag is set and program is not 0, else 0x77.
CSendData* BuildBlockRequestFrame(int program, int type, int channel, BOOL flag, BOOL secondFlag = FALSE);
// Read request of a system record; item 21 asks device deviceId (17 bytes).
CSendData* BuildSystemRequestFrame(int item, int program, int deviceId = 0);
// Write frame of a system record: items 0, 1, 2, 16, 18, 20, 21, 32..41,
// 48..51, 53, 64.
CSendData* BuildSystemFrame(int item, int program);
// TRUE when another of the six outputs has the same link group id.
BOOL IsOutputLinked(int output);

}  // namespace lineb
