#pragma once
// Turns the bytes the processor receives, in any split, into frames. It hunts
// for the preamble (three 0x6E then 0xEE), collects header, payload, checksum
// and trailer, and hands every complete frame over with its verdict. Bytes
// between frames are skipped. A frame whose trailer is wrong (or that declares
// more than the receive buffer holds) may have been a false start, so the
// bytes after its preamble are searched again for the next preamble.
#include <cstddef>
#include <deque>
#include <vector>

#include "platform/base/Types.h"
#include "tools/dspsim/SimLayout.h"

namespace dspsim {

enum class EFrameVerdict {
    kOk,
    kBadChecksum,   // trailer right, XOR wrong
    kBadTrailer,    // last byte is not 0xAA
    kTooLong,       // declared payload larger than the receive buffer
};

struct SAssembledFrame {
    EFrameVerdict verdict = EFrameVerdict::kOk;
    std::vector<BYTE> wire;   // from the first 0x6E; for kTooLong the 14 header bytes
};

class CFrameAssembler {
public:
    // Line A's rule by default: only EE after exactly three 6E starts a
    // frame. With lenientStart an EE after any number of 6E, or any other
    // byte after exactly three, starts one (that byte takes the EE's place).
    explicit CFrameAssembler(bool lenientStart = false, int maxPayload = kMaxPayload)
        : m_lenientStart(lenientStart), m_maxPayload(maxPayload)
    {
    }

    // Appends every frame completed by these bytes to out.
    void Feed(const BYTE* data, std::size_t n, std::vector<SAssembledFrame>& out);
    // Forget a partly received frame and hunt again.
    void Reset();
    bool IsCollecting() const { return m_collecting; }

private:
    void Step(BYTE b, std::vector<SAssembledFrame>& out);
    void Finish(EFrameVerdict verdict, bool rescan, std::vector<SAssembledFrame>& out);

    bool m_lenientStart;
    int m_maxPayload;
    std::deque<BYTE> m_input;
    std::vector<BYTE> m_frame;
    int m_syncRun = 0;          // consecutive 0x6E bytes seen while hunting
    bool m_collecting = false;
    int m_expected = 0;         // total frame size once the length is known
};

}  // namespace dspsim
