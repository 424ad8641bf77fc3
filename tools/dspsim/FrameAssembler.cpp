/*
 * Cuts a byte stream into frames with a two-state machine: hunting for a preamble, then collecting
 * until the declared length is reached. Feed queues the input and passes it to Step one byte at a
 * time, and Finish hands over the frame and returns to hunting. The state stays in the members
 * between calls, so a frame may arrive in many pieces.
 */
#include "tools/dspsim/FrameAssembler.h"

#include "tools/dspsim/SimFrame.h"
#include "tools/dspsim/SimLayout.h"

namespace dspsim {

void CFrameAssembler::Feed(const BYTE* data, std::size_t n, std::vector<SAssembledFrame>& out)
{
    if (data == nullptr || n == 0)
        return;
    m_input.insert(m_input.end(), data, data + n);
    while (!m_input.empty()) {
        const BYTE b = m_input.front();
        // Popped before Step runs, because Finish may put bytes back at the front of this queue.
        m_input.pop_front();
        Step(b, out);
    }
}

void CFrameAssembler::Reset()
{
    m_input.clear();
    m_frame.clear();
    m_syncRun = 0;
    m_collecting = false;
    m_expected = 0;
}

void CFrameAssembler::Step(BYTE b, std::vector<SAssembledFrame>& out)
{
    if (!m_collecting) {
        if (b == kSyncByte) {
            // Counted up to four: more than three 6E is what matters.
            if (m_syncRun < 4)
                ++m_syncRun;
            return;
        }
        const bool starts = m_lenientStart ? (b == kStartByte || m_syncRun == 3) : (b == kStartByte && m_syncRun >= 3);
        if (starts) {
            m_collecting = true;
            m_expected = 0;
            m_frame.assign({kSyncByte, kSyncByte, kSyncByte, b});
        }
        m_syncRun = 0;
        return;
    }

    m_frame.push_back(b);
    const int have = static_cast<int>(m_frame.size());
    if (have == kHeaderSize) {
        // Low byte first: 04 01 declares 260 payload bytes.
        const int n = m_frame[kOffLength] | (m_frame[kOffLength + 1] << 8);
        if (n > m_maxPayload) {
            Finish(EFrameVerdict::kTooLong, true, out);
            return;
        }
        m_expected = n + kFrameOverhead;
    }
    if (m_expected == 0 || have < m_expected)
        return;

    if (m_frame[static_cast<std::size_t>(have - 1)] != kTrailerByte) {
        Finish(EFrameVerdict::kBadTrailer, true, out);
        return;
    }
    // The trailer sits at have - 1 and the checksum at have - 2, so the sum ends at have - 3.
    const BYTE sum = XorBytes(m_frame.data(), kChecksumFirst, have - 3);
    Finish(sum == m_frame[static_cast<std::size_t>(have - 2)] ? EFrameVerdict::kOk : EFrameVerdict::kBadChecksum,
           false, out);
}

void CFrameAssembler::Finish(EFrameVerdict verdict, bool rescan, std::vector<SAssembledFrame>& out)
{
    SAssembledFrame f;
    f.verdict = verdict;
    f.wire = std::move(m_frame);
    m_frame.clear();
    m_collecting = false;
    m_expected = 0;
    m_syncRun = 0;
    // The preamble is left out, so each new search has fewer bytes and the rescanning must end.
    if (rescan && f.wire.size() > static_cast<std::size_t>(kPreambleSize))
        m_input.insert(m_input.begin(), f.wire.begin() + kPreambleSize, f.wire.end());
    out.push_back(std::move(f));
}

}  // namespace dspsim
