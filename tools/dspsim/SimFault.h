#pragma once
// Faults armed on the simulated processor for one frame of a transfer.
//
// A fault waits for its frame, chosen either by count (the k-th frame from
// the moment it is armed, 1 being the next) or by content (the first frame
// whose command, preset, block and channel or system item match; a field of
// -1 matches anything). Only well-formed frames for this device are seen;
// damaged ones and frames for other addresses do not count.
//
// Once a fault has fired it keeps to that frame: a refusal n times refuses
// the frame and the next n - 1 sendings of the same frame (command, preset,
// block, channel or item and group alike), whatever else comes between.
// The other kinds act once on the frame they fired on.
//
// Kinds the processor carries out itself come first. Kinds that belong to a
// transport (a connection reset for TCP, a removal for the HID device) are
// added after them; the processor only drops the frame's reply for those and
// tells the transport through the fault listener (CSimProcessor::
// SetFaultListener), which runs on the feeding thread with no lock held.
// A firmware step is a system write whose item is the step code, so
// SFaultMatch::SystemWrite(step) picks it.
#include <cstdint>

#include "platform/base/Types.h"
#include "tools/dspsim/SimFrame.h"

namespace dspsim {

enum class EFaultKind {
    kRefuse,        // answered 0x52 and not carried out, count times
    kDropReply,     // carried out, the reply lost
    kCorruptReply,  // carried out, one byte of the reply XORed
    kDelayReply,    // carried out, the reply held back
    kGoSilent,      // this frame and everything after it ignored
    // Transport kinds from here on (see above).
    kFirstTransportKind,
    kResetConnection,    // TCP: the connection reset once the frame is carried out
    kRefuseConnections,  // TCP: the connection dropped, new ones refused for outageMs
    kRemoveDevice,       // USB: the device pulled out once the frame is carried out
};

inline bool IsTransportFault(EFaultKind kind) { return kind >= EFaultKind::kFirstTransportKind; }

struct SFaultMatch {
    int command = -1;
    int preset = -1;
    int block = -1;
    int channel = -1;  // a block's channel (set: only block frames match)
    int item = -1;     // a system item (set: only system frames match)

    bool Matches(const SSimFrame& f) const;

    static SFaultMatch Any() { return {}; }
    static SFaultMatch Block(int command, int preset, int block, int channel)
    {
        return {command, preset, block, channel, -1};
    }
    static SFaultMatch System(int command, int item, int preset = -1);
    static SFaultMatch SystemWrite(int item, int preset = -1);
};

struct SSimFault {
    EFaultKind kind = EFaultKind::kRefuse;
    int atFrame = 0;          // k >= 1: the k-th frame from now; 0: the first that matches
    SFaultMatch match;
    int count = 1;            // refusals
    int corruptIndex = -1;    // as CSimProcessor::CorruptNextReply
    BYTE corruptMask = 0xFF;
    std::int64_t delayMs = 0;
    int delayPolls = 0;
    std::int64_t outageMs = 0;  // kRefuseConnections: how long (runtime clock)

    static SSimFault AtFrame(EFaultKind kind, int k)
    {
        SSimFault f;
        f.kind = kind;
        f.atFrame = k;
        return f;
    }
    static SSimFault OnMatch(EFaultKind kind, const SFaultMatch& m)
    {
        SSimFault f;
        f.kind = kind;
        f.match = m;
        return f;
    }
};

// One firing: the fault's id (from ArmFault), its kind and the frame it hit.
struct SFiredFault {
    int id = 0;
    EFaultKind kind = EFaultKind::kRefuse;
    SSimFrame frame;
    std::int64_t outageMs = 0;  // the fault's, for kRefuseConnections
};

}  // namespace dspsim
