#pragma once
// An update file for trying a firmware upgrade against the simulated
// processor (dspsim --write-update), and what the processor received
// compared with it. The file has the editors' layout:
//   0        "WDSP"
//   4        DSP section, 262,143 bytes (the image, zeros after it), and a
//            zero byte
//   0x40004  "WMCU", then the MCU image: a 4-byte start header and its program
// Without a DSP image the file is "WMCU" and the MCU image; without an MCU
// image it ends after the DSP section. Image bytes are a fixed pseudo-random
// pattern; a program's last byte is never 0xFF, so that the processor's
// check of the end step (0x12 XOR the program, padding left out) is the
// file's.
#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "tools/dspsim/FirmwareSink.h"

namespace dspsim {

struct SUpdateImages {
    // The DSP memory as the processor receives it (dspMemory bytes: the
    // image, zeros after it); empty: no DSP image.
    std::vector<BYTE> dsp;
    // The MCU image: start header and program; empty: no MCU image.
    std::vector<BYTE> mcu;

    // 0x12 XOR the MCU program bytes, as the end step carries it.
    BYTE CheckByte() const;
    std::vector<BYTE> FileBytes() const;
};

class CUpdateFile {
public:
    static constexpr int kDspSection = 0x3FFFF;
    // The largest MCU image (an MCU-only file must stay shorter than a DSP
    // section) and the smallest (its start header).
    static constexpr int kMaxMcuBytes = 0x3FFFF;
    static constexpr int kMinMcuBytes = 4;

    // Images of the chosen sizes for a processor of dspMemory DSP bytes:
    // dspBytes 0..dspMemory (0: none), mcuBytes 0 or kMinMcuBytes..
    // kMaxMcuBytes (0: none). FALSE with the reason in error for sizes
    // outside those, or both 0.
    static BOOL Make(int dspBytes, int dspMemory, int mcuBytes, SUpdateImages& out, std::string& error);
    // Writes the file whole; FALSE with the reason in error.
    static BOOL Write(const char* path, const SUpdateImages& images, std::string& error);

    // One line on what an upgrade's record holds: each image and the check
    // byte, whole or where it differs from the file's (images null: only
    // what arrived).
    static std::string Describe(const CFirmwareSink& received, const SUpdateImages* images);
};

}  // namespace dspsim
