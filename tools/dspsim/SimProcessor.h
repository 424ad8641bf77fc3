#pragma once
// A simulated processor of either line (the profile's layout) for tests and
// for trying an editor without hardware. It holds the processor's memory (CSimImage), takes the bytes the
// editor sends, answers every frame the way the processor does, and can be
// told to misbehave. It does no I/O of its own: a transport (the in-process
// fake HID device, the TCP server, a pseudo-terminal) moves bytes between it
// and the editor.
//
// Line B (LineBProfile): programs 0..40, its system items with their sizes,
// item 51 answered as two bytes (the switch second), no handshake; frames
// start by its lenient rule.
//
// Answers: 0x51 accepted (a write was stored), 0x52 refused (send again),
// 0x53 data (a read). Every answer is a complete frame in the request's
// format: 6E 6E 6E EE, code, device address, then the request's preset,
// block, channel/item and group, link flag 0, 0, payload length, payload,
// XOR of the code through the payload, AA. Accepted and refused answers carry
// no payload.
//
// Frames that arrive damaged (wrong checksum, wrong trailer, a declared length
// beyond the 400-byte receive buffer) are refused, so the editor sends them
// again. Frames for another device address are ignored. Reads of whole blocks
// with group 0 and a stored preset (a preset load) also make that preset's
// block the live one and its number the current preset.
//
// Faults: besides the "next reply" and "next frames" switches below, faults
// can be armed for one frame to come, by count or by content (SimFault.h);
// a transfer's first, middle or last frame can so be hit wherever it falls.
//
// Firmware: an accepted apply step (54) restarts the processor into its
// loader (update mode): from then on only firmware steps are answered and
// every other frame is ignored, until the end step (57) is accepted. A
// transport may take the processor off the line meanwhile (the USB device
// goes and comes back, CSimHidDevice); the upgrade's record stays.
//
// Polls: every Take call is one poll of the host. A reply delayed by n polls
// is handed out by the (n+1)-th Take call after it was made; a reply delayed
// by a time waits until the clock (SetClock) has reached it. Replies leave in
// the order they were made.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <vector>

#include "platform/base/Types.h"
#include "tools/dspsim/FirmwareSink.h"
#include "tools/dspsim/SimFault.h"
#include "tools/dspsim/FrameAssembler.h"
#include "tools/dspsim/SimFrame.h"
#include "tools/dspsim/SimImage.h"
#include "tools/dspsim/SimProfile.h"

namespace dspsim {

// What happened to one received frame (kept in the processor's log).
enum class EFrameFate {
    kAccepted,      // answered 0x51
    kRefused,       // answered 0x52
    kData,          // answered 0x53
    kIgnored,       // another device address, or the processor is silent
};

struct SFrameRecord {
    SSimFrame frame;
    EFrameVerdict verdict = EFrameVerdict::kOk;
    EFrameFate fate = EFrameFate::kIgnored;
    int fault = 0;  // id of the armed fault that hit it, 0 when none
    std::int64_t atMs = 0;  // the processor's clock when it was complete
};

struct SSimStats {
    int framesReceived = 0;     // complete frames, damaged ones included
    int framesDamaged = 0;
    int repliesMade = 0;        // replies put out (dropped ones included)
    int repliesDropped = 0;
    int factoryDefaults = 0;    // accepted item-65 commands
};

class CSimProcessor {
public:
    using Clock = std::function<std::int64_t()>;   // milliseconds, monotonic
    using FaultListener = std::function<void(const SFiredFault&)>;

    explicit CSimProcessor(const SSimProfile& profile = SSimProfile());
    CSimProcessor(const CSimProcessor&) = delete;
    CSimProcessor& operator=(const CSimProcessor&) = delete;

    // Power-on state: default image, no faults, nothing pending, empty log.
    void Reset();

    // ---- input ----
    // Bytes as they arrive on a byte stream, in any split.
    void Feed(const BYTE* data, std::size_t n);
    void Feed(const std::vector<BYTE>& data) { Feed(data.data(), data.size()); }
    // One USB output report of the host: report id 0 and 64 frame bytes
    // (zero-filled after a frame's end). FALSE, and nothing taken, for a
    // report of another size or id.
    BOOL FeedUsbReport(const BYTE* report, std::size_t size);

    // ---- output (each call is one poll) ----
    // Every released reply byte, in order.
    std::vector<BYTE> TakeBytes();
    // The next released reply, whole; empty when none is released.
    std::vector<BYTE> TakeReply();
    // The next USB input report (kUsbReportSize bytes: id 0, 64 reply bytes,
    // zeros after a reply's end; a reply never shares a report with the
    // next). FALSE when nothing is released.
    BOOL TakeUsbReport(BYTE* report);
    // Replies made and not yet fully taken (not a poll).
    std::size_t PendingReplies() const;

    // ---- fault injection ----
    void DropNextReplies(int count = 1);
    // XOR the byte at index (from the first 0x6E) of the next reply with
    // mask; an index of -1 or beyond the reply hits the checksum byte.
    void CorruptNextReply(int index = -1, BYTE mask = 0xFF);
    void SetReplyDelayPolls(int polls);
    void SetReplyDelayMs(std::int64_t ms);
    // The next count well-formed frames for this device are refused (0x52)
    // and not carried out.
    void RefuseNextFrames(int count);
    // A silent processor ignores everything it receives and drops the
    // replies still waiting.
    void SetSilent(BOOL silent);
    // The handshake answer (item 204): 0 ready, anything else busy.
    void SetHandshakeByte(BYTE value);
    // Firmware too old for the editor: data answers come with no payload.
    void SetEmptyDataReplies(BOOL empty);
    // A short answer to reads of a system item: its first bytes only (an
    // identity of a few characters, a status report of fewer values); a
    // negative count answers it whole again.
    void SetSystemReplyLength(int item, int bytes);
    // The next reply starts with these bytes in place of 6E 6E 6E EE (a lone
    // EE, or three 6E and another byte).
    void SetNextReplyStart(const std::vector<BYTE>& start);
    // Bytes handed out as the next reply, as they stand (after any reply
    // already made).
    void InjectRawReply(const std::vector<BYTE>& bytes);
    // A fault for one frame to come (SimFault.h); returns its id (from 1).
    int ArmFault(const SSimFault& fault);
    // Armed faults that have not finished yet.
    int ArmedFaults() const;
    // Every firing so far, in order (a refusal n times fires n times).
    std::vector<SFiredFault> FiredFaults() const;
    // Told of every firing after the frame was handled, on the thread that
    // fed it, with the processor unlocked (a transport acts on its own kinds
    // here). Null: nobody.
    void SetFaultListener(FaultListener listener);
    // All faults off (delays 0, nothing to drop, corrupt or refuse, not silent,
    // handshake ready, data answers whole, no armed fault).
    void ClearFaults();
    void SetClock(Clock clock);

    // ---- state ----
    // The image and the firmware record are not guarded: touch them while no
    // other thread feeds or takes, or hold Lock().
    CSimImage& Image() { return m_image; }
    const CSimImage& Image() const { return m_image; }
    CFirmwareSink& Firmware() { return m_firmware; }
    BOOL InUpdateMode() const;
    std::unique_lock<std::mutex> Lock() const { return std::unique_lock<std::mutex>(m_mutex); }
    std::vector<SFrameRecord> Log() const;
    void ClearLog();
    SSimStats Stats() const;
    const SSimProfile& Profile() const { return m_profile; }

    static constexpr std::size_t kLogLimit = 10000;

private:
    struct SPendingReply {
        std::vector<BYTE> wire;
        std::size_t taken = 0;   // bytes already handed out (USB reports)
        int pollsLeft = 0;
        std::int64_t releaseAt = 0;
    };

    // What armed faults do to the reply of the frame at hand.
    struct SReplyFaults {
        bool drop = false;
        bool corrupt = false;
        int corruptIndex = -1;
        BYTE corruptMask = 0;
        std::int64_t delayMs = 0;
        int delayPolls = 0;
    };
    struct SArmedFault {
        int id = 0;
        SSimFault fault;
        int framesLeft = 0;      // count trigger: frames until it fires
        bool fired = false;
        SSimFrame target;        // the frame it fired on (refusals repeat on it)
        int refusalsLeft = 0;
    };

    void FeedLocked(const BYTE* data, std::size_t n);
    void HandleFrame(const SAssembledFrame& assembled);
    // Runs the armed faults over a well-formed frame for this device; fills
    // what they do to its reply. Returns the id of a fault that refuses or
    // silences the frame (0: carry it out).
    int ApplyArmedFaults(const SSimFrame& f, SReplyFaults& reply, int& hitBy);
    // Feeds under the lock, then tells the listener of the new firings.
    template <class FeedFn>
    void FeedAndNotify(FeedFn feed);
    // Carries out a well-formed frame; returns the reply code and fills payload.
    BYTE Execute(const SSimFrame& f, std::vector<BYTE>& payload);
    BYTE ExecuteBlockWrite(const SSimFrame& f);
    BYTE ExecuteBlockRead(const SSimFrame& f, std::vector<BYTE>& payload);
    BYTE ExecuteSystemWrite(const SSimFrame& f);
    BYTE ExecuteSystemRead(const SSimFrame& f, std::vector<BYTE>& payload);
    // Line B's system items, by the layout's record table.
    BYTE ExecuteRecordWrite(const SSimFrame& f);
    BYTE ExecuteRecordRead(const SSimFrame& f, std::vector<BYTE>& payload);
    BYTE ExecuteFirmwareStep(const SSimFrame& f);
    // The name a system item 0 or 1 frame of program p addresses; empty when none.
    std::span<BYTE> NameOfItem(const SSimFrame& f);
    void Reply(const SSimFrame& request, BYTE code, std::vector<BYTE> payload);
    void Reply(const SSimFrame& request, BYTE code, std::vector<BYTE> payload, const SReplyFaults& faults);
    void Record(const SSimFrame& f, EFrameVerdict verdict, EFrameFate fate, int fault = 0);
    // One poll: counts the delays down and returns how many leading replies
    // may be handed out.
    std::size_t PollReleased();

    SSimProfile m_profile;
    CSimImage m_image;
    CFirmwareSink m_firmware;
    CFrameAssembler m_assembler;
    std::deque<SPendingReply> m_outbox;
    std::deque<SFrameRecord> m_log;
    SSimStats m_stats;
    Clock m_clock;

    int m_dropCount = 0;
    int m_corruptIndex = 0;
    BYTE m_corruptMask = 0;
    BOOL m_corruptPending = FALSE;
    int m_delayPolls = 0;
    std::int64_t m_delayMs = 0;
    int m_refuseCount = 0;
    BOOL m_silent = FALSE;
    BYTE m_handshakeByte = 0;
    BOOL m_emptyData = FALSE;
    std::map<int, int> m_systemReplyLengths;
    BOOL m_updateMode = FALSE;
    std::vector<BYTE> m_nextStart;
    BOOL m_nextStartPending = FALSE;
    std::vector<SArmedFault> m_armed;
    std::vector<SFiredFault> m_fired;
    int m_nextFaultId = 1;
    FaultListener m_faultListener;

    mutable std::mutex m_mutex;
};

}  // namespace dspsim
