#pragma once
// One frame as the simulated processor sees it, and the builder of the frames
// it sends back.
#include <cstddef>
#include <vector>

#include "platform/base/Types.h"

namespace dspsim {

struct SSimFrame {
    BYTE command = 0;
    BYTE address = 0;
    BYTE preset = 0;
    BYTE block = 0;
    BYTE item = 0;     // channel of a block, or system item number
    BYTE group = 0;
    BYTE link = 0;
    std::vector<BYTE> payload;
};

// XOR of frame[first .. last] inclusive.
BYTE XorBytes(const BYTE* frame, int first, int last);

// Complete wire frame: preamble, header, payload, checksum and trailer.
// Bytes 10 and 11 (link flag and the zero byte) are taken from the frame.
std::vector<BYTE> BuildFrame(const SSimFrame& frame);

// Decodes a complete wire frame of the given size (sizes checked by the
// caller); the checksum and trailer are not examined here.
SSimFrame DecodeFrame(const BYTE* wire, int size);

}  // namespace dspsim
