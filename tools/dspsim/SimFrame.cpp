/*
 * Converts between a frame's fields and its wire bytes, using the same offsets in both directions.
 * BuildFrame fills in the preamble, length, checksum and trailer itself, while DecodeFrame reads
 * back only the fields and the payload.
 */
#include "tools/dspsim/SimFrame.h"

#include "tools/dspsim/SimLayout.h"

namespace dspsim {

// An empty range, with last below first, gives 0.
BYTE XorBytes(const BYTE* frame, int first, int last)
{
    BYTE x = 0;
    for (int i = first; i <= last; ++i)
        x ^= frame[i];
    return x;
}

std::vector<BYTE> BuildFrame(const SSimFrame& frame)
{
    const int n = static_cast<int>(frame.payload.size());
    std::vector<BYTE> wire(static_cast<std::size_t>(n + kFrameOverhead), 0);
    wire[0] = wire[1] = wire[2] = kSyncByte;
    wire[3] = kStartByte;
    wire[kOffCommand] = frame.command;
    wire[kOffAddress] = frame.address;
    wire[kOffPreset] = frame.preset;
    wire[kOffBlock] = frame.block;
    wire[kOffItem] = frame.item;
    wire[kOffGroup] = frame.group;
    wire[kOffLink] = frame.link;
    wire[kOffZero] = 0;
    // Low byte first: 300 payload bytes are 0x012C, sent as 2C 01.
    wire[kOffLength] = static_cast<BYTE>(n & 0xFF);
    wire[kOffLength + 1] = static_cast<BYTE>((n >> 8) & 0xFF);
    for (int i = 0; i < n; ++i)
        wire[static_cast<std::size_t>(kOffPayload + i)] = frame.payload[static_cast<std::size_t>(i)];
    const int size = n + kFrameOverhead;
    // Computed after the header and payload are in place, since it covers them.
    wire[static_cast<std::size_t>(size - 2)] = XorBytes(wire.data(), kChecksumFirst, size - 3);
    wire[static_cast<std::size_t>(size - 1)] = kTrailerByte;
    return wire;
}

SSimFrame DecodeFrame(const BYTE* wire, int size)
{
    SSimFrame f;
    f.command = wire[kOffCommand];
    f.address = wire[kOffAddress];
    f.preset = wire[kOffPreset];
    f.block = wire[kOffBlock];
    f.item = wire[kOffItem];
    f.group = wire[kOffGroup];
    f.link = wire[kOffLink];
    // The size alone gives the payload length; a frame of just the overhead leaves it empty.
    const int n = size - kFrameOverhead;
    if (n > 0)
        f.payload.assign(wire + kOffPayload, wire + kOffPayload + n);
    return f;
}

}  // namespace dspsim
