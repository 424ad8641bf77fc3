/*
 * Collects a firmware upgrade step by step. Accept checks a step's payload first and stores it
 * only when it fits, so a refused frame leaves the images, the counters and the last step as they
 * were. The apply step clears what an earlier upgrade left, the data steps fill the MCU and DSP
 * buffers, and the end step compares its byte with ComputedChecksum or a preset value before the
 * upgrade is marked finished. The order of the steps is not enforced.
 */
#include "tools/dspsim/FirmwareSink.h"

#include <algorithm>

#include "tools/dspsim/SimLayout.h"

namespace dspsim {

CFirmwareSink::CFirmwareSink(int dspImageSize) : m_dspImageSize(dspImageSize)
{
    Reset();
}

void CFirmwareSink::Reset()
{
    std::fill(std::begin(m_stepCounts), std::end(m_stepCounts), 0);
    m_lastStep = 0;
    m_finished = FALSE;
    m_dspImage.assign(static_cast<std::size_t>(m_dspImageSize), 0);
    m_dspPieces = 0;
    m_mcuHeader.clear();
    m_mcuData.clear();
    m_checksum = 0;
}

BOOL CFirmwareSink::Accept(BYTE step, const std::vector<BYTE>& payload)
{
    const std::size_t n = payload.size();
    switch (step) {
    case kStepApply:
    case kStepDspRequest:
        if (n != 16)
            return FALSE;
        if (step == kStepApply) {
            // A new upgrade begins: forget what an earlier one left.
            Reset();
        }
        break;
    case kStepStart:
        if (n != kMcuHeaderSize)
            return FALSE;
        m_mcuHeader = payload;
        m_mcuData.clear();
        break;
    case kStepMcuData:
        if (n != kMcuPieceSize)
            return FALSE;
        m_mcuData.insert(m_mcuData.end(), payload.begin(), payload.end());
        break;
    case kStepDspData: {
        if (n != 4 + kDspPieceSize)
            return FALSE;
        // The offset comes low byte first: 00 04 00 00 means 0x400, byte 1024 of the image.
        const DWORD offset = static_cast<DWORD>(payload[0]) | (static_cast<DWORD>(payload[1]) << 8) |
                             (static_cast<DWORD>(payload[2]) << 16) | (static_cast<DWORD>(payload[3]) << 24);
        if (offset >= static_cast<DWORD>(m_dspImageSize))
            return FALSE;
        // The last piece runs past the image end with zero padding; keep what fits.
        const std::size_t count = std::min<std::size_t>(kDspPieceSize, m_dspImageSize - offset);
        // The offset check above keeps the subtraction from wrapping. A piece sent twice
        // overwrites the same bytes but is counted twice.
        std::copy_n(payload.begin() + 4, count, m_dspImage.begin() + offset);
        ++m_dspPieces;
        break;
    }
    case kStepEnd:
        if (n != 1 || payload[0] != (m_expectedChecksum >= 0 ? static_cast<BYTE>(m_expectedChecksum)
                                                               : ComputedChecksum()))
            return FALSE;
        m_checksum = payload[0];
        m_finished = TRUE;
        break;
    case kStepKeepAlive:
        break;
    default:
        return FALSE;
    }
    // Counted after the apply step's reset so that it counts itself.
    ++m_stepCounts[step];
    m_lastStep = step;
    return TRUE;
}

BYTE CFirmwareSink::ComputedChecksum() const
{
    // Only the last piece can carry padding.
    std::size_t end = m_mcuData.size();
    // Trimming stops at the start of the last piece, so a final piece that is all 0xFF adds
    // nothing, while 0xFF bytes in earlier pieces still count.
    const std::size_t lastPiece = end >= static_cast<std::size_t>(kMcuPieceSize) ? end - kMcuPieceSize : 0;
    while (end > lastPiece && m_mcuData[end - 1] == 0xFF)
        --end;
    BYTE sum = 0x12;
    for (std::size_t i = 0; i < end; ++i)
        sum ^= m_mcuData[i];
    return sum;
}

}  // namespace dspsim
