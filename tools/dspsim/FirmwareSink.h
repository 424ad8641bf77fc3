#pragma once
// What the simulated processor keeps of a firmware upgrade: the steps it was
// given, the DSP image assembled from its offset-addressed pieces, the MCU
// header and program bytes, and the image checksum sent with the end step.
// The pieces are kept as received (the last MCU piece with its 0xFF padding),
// since the frames do not say how long the images are.
//
// The end step is checked: its byte must be 0x12 XOR the MCU program bytes
// (the last piece's trailing 0xFF padding left out; 0x12 when no MCU image
// came), or the value a test set with SetExpectedChecksum. A wrong one is
// refused and the upgrade is not finished.
#include <vector>

#include "platform/base/Types.h"
#include "tools/dspsim/SimLayout.h"

namespace dspsim {

class CFirmwareSink {
public:
    // dspImageSize: the DSP program memory; pieces beyond it are refused.
    explicit CFirmwareSink(int dspImageSize = kDspImageSize);
    // Forgets what an upgrade left; the expected checksum a test set stays.
    void Reset();
    // The end step's byte to accept; -1 (the default): computed as above.
    void SetExpectedChecksum(int value) { m_expectedChecksum = value; }
    BYTE ComputedChecksum() const;

    // One firmware step frame. Returns FALSE when the processor cannot take it
    // (a payload of the wrong size, a DSP piece outside the image); the
    // processor then refuses the frame.
    BOOL Accept(BYTE step, const std::vector<BYTE>& payload);

    int StepCount(BYTE step) const { return m_stepCounts[step]; }
    BYTE LastStep() const { return m_lastStep; }
    BOOL Finished() const { return m_finished; }
    // DSP image as assembled (kDspImageSize bytes, zero where nothing arrived)
    // and the number of pieces written into it.
    const std::vector<BYTE>& DspImage() const { return m_dspImage; }
    int DspPieces() const { return m_dspPieces; }
    const std::vector<BYTE>& McuHeader() const { return m_mcuHeader; }
    const std::vector<BYTE>& McuData() const { return m_mcuData; }
    BYTE ImageChecksum() const { return m_checksum; }

private:
    int m_stepCounts[256];
    BYTE m_lastStep = 0;
    BOOL m_finished = FALSE;
    std::vector<BYTE> m_dspImage;
    int m_dspPieces = 0;
    std::vector<BYTE> m_mcuHeader;
    std::vector<BYTE> m_mcuData;
    BYTE m_checksum = 0;
    int m_expectedChecksum = -1;
    int m_dspImageSize;
};

}  // namespace dspsim
