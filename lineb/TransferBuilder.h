#pragma once
// The frames of the main form's program transfers, built from line B's
// program image without a window or a link: what a new link asks, one
// program or the first programs read or sent. Each returns the frames in
// the order they are queued, with how each counts for the transfer bar and
// the end mark of the transfer's last frame; the form hands them to the
// link as one transfer and shows the bar.
//
// A program sent from the live one goes with every output switched off
// around it; the switches are written into the live program (under the
// model lock, each with its level group's frame) while the frames are
// built, so the builders run under the link's queue lock
// (CLinkCore::RunQueued), where the worker's change scan cannot see the
// program half changed.
#include "model/TransferFrames.h"
#include "platform/base/Types.h"

namespace lineb {

class CKTV_Data;

// The stored programs the transfers of all programs cover.
constexpr int kBulkTransferPrograms = 10;

// All: the view mode, the bulk programs' names and the device information
// (all but its last item), counted. Otherwise the last item's request alone.
CTransferFrames DeviceInfoRequestFrames(BOOL all);
// Read requests of program n's music and output blocks, counted, the last
// output's at the bar's top with the end of the read.
CTransferFrames ReadProgramFrames(int n);
// Read requests of the bulk programs' blocks, counted, the last one at the
// bar's top with the end of the read.
CTransferFrames ReadAllProgramsFrames();
// Program n written from the live program: its name and blocks, counted.
// storeFirst: the model stored into the live program first (when there is
// one) and the last output block ends the write at the bar's top. Otherwise
// the outputs are switched off around the program and the last switch's
// restore ends the write.
CTransferFrames SendProgramFrames(int n, BOOL storeFirst, CKTV_Data* model);
// The live program's blocks inside the outputs' switches, the listening
// positions (uncounted), then the bulk programs with their names, counted,
// the last output block ending the write at the bar's top.
CTransferFrames SendAllProgramsFrames();

}  // namespace lineb
