/*
 * Plays the processor's side of the wire protocol: bytes go in through Feed or FeedUsbReport, and
 * replies come out through the Take methods. Input is assembled into frames, and HandleFrame
 * checks each one, applies the scripted faults, has Execute act on the memory image, logs the
 * outcome and queues an answer in m_outbox. Replies leave in queue order, and delays are counted
 * down when the caller polls, not by a thread. One non-recursive mutex guards all this state: the
 * public methods take it, and the private helpers rely on it being held already.
 */
#include "tools/dspsim/SimProcessor.h"

#include <algorithm>
#include <chrono>

#include "tools/dspsim/SimLayout.h"

namespace dspsim {

namespace {

// The steady clock never jumps when the system time is set, so delays stay true. Its starting
// point is arbitrary: only differences between two values mean anything.
std::int64_t SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The steps 54 to 60 are consecutive, so a range test covers them; the keep-alive stands apart at
// 255.
BOOL IsFirmwareStep(BYTE item)
{
    return (item >= kStepApply && item <= kStepDspEnd) || item == kStepKeepAlive;
}

// The same frame sent again: its header alike (the payload may differ, as
// a block written from a live image that changed meanwhile).
bool SameFrame(const SSimFrame& a, const SSimFrame& b)
{
    // The link flag and the address are left out along with the payload. Both frames have passed
    // HandleFrame's address check by the time they are compared, so their addresses are equal
    // anyway.
    return a.command == b.command && a.preset == b.preset && a.block == b.block && a.item == b.item &&
           a.group == b.group;
}

}  // namespace

// The profile's layout pointer is dereferenced here and again for every frame carried out, so it
// must not be null and the layout has to outlive the processor.
CSimProcessor::CSimProcessor(const SSimProfile& profile)
    : m_profile(profile),
      m_image(*profile.layout, profile.memory, profile.powerOn),
      m_firmware(profile.layout->dspImageSize),
      m_assembler(profile.layout->lenientStart, profile.layout->maxPayload),
      m_clock(SteadyMs)
{
    m_image.SetVersionText(m_profile.versionText);
}

// Brings back the power-on state and wipes faults, log, counters and queued replies. The clock,
// the fault listener and the fault id counter are kept, so ids handed out after a reset do not
// repeat earlier ones.
void CSimProcessor::Reset()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_image.ResetToDefaults();
    m_image.SetVersionText(m_profile.versionText);
    m_firmware.Reset();
    m_assembler.Reset();
    m_outbox.clear();
    m_log.clear();
    m_stats = SSimStats();
    m_dropCount = 0;
    m_corruptPending = FALSE;
    m_delayPolls = 0;
    m_delayMs = 0;
    m_refuseCount = 0;
    m_silent = FALSE;
    m_handshakeByte = 0;
    m_emptyData = FALSE;
    m_systemReplyLengths.clear();
    m_nextStartPending = FALSE;
    m_updateMode = FALSE;
    m_armed.clear();
    m_fired.clear();
}

// ---- input ----

template <class FeedFn>
void CSimProcessor::FeedAndNotify(FeedFn feed)
{
    // Runs the feed under the lock, copies out the faults that fired during it, and calls the
    // listener only after the lock is released. A listener may therefore call back into the
    // processor; under the lock that would deadlock.
    std::vector<SFiredFault> fired;
    FaultListener listener;
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        // Feeding only appends to m_fired, so everything past this index is new. With 2 entries
        // before and 3 after, just the entry at index 2 is reported.
        const std::size_t before = m_fired.size();
        feed();
        if (m_faultListener && m_fired.size() > before) {
            fired.assign(m_fired.begin() + static_cast<std::ptrdiff_t>(before), m_fired.end());
            listener = m_faultListener;
        }
    }
    for (const SFiredFault& f : fired)
        listener(f);
}

void CSimProcessor::Feed(const BYTE* data, std::size_t n)
{
    FeedAndNotify([&] { FeedLocked(data, n); });
}

BOOL CSimProcessor::FeedUsbReport(const BYTE* report, std::size_t size)
{
    // Only a full 65-byte report with id 0 is taken; anything else returns FALSE with nothing fed.
    // All 64 data bytes go to the assembler, padding included, since a report does not say how
    // many of them count.
    if (report == nullptr || size != static_cast<std::size_t>(kUsbReportSize) || report[0] != 0)
        return FALSE;
    FeedAndNotify([&] { FeedLocked(report + 1, kUsbDataSize); });
    return TRUE;
}

void CSimProcessor::FeedLocked(const BYTE* data, std::size_t n)
{
    // The assembler is a member because a frame may be spread over several calls. One call can
    // also complete several frames, which are carried out in the order they arrived.
    std::vector<SAssembledFrame> frames;
    m_assembler.Feed(data, n, frames);
    for (const SAssembledFrame& f : frames)
        HandleFrame(f);
}

void CSimProcessor::HandleFrame(const SAssembledFrame& assembled)
{
    // The checks run in a fixed order: silence, damage, address and update mode, armed faults,
    // refusals, and only then the command itself. A frame stopped at one stage does not use up the
    // faults of a later one, so a damaged or foreign frame never counts towards an armed fault.
    ++m_stats.framesReceived;
    const SSimFrame f = DecodeFrame(assembled.wire.data(), static_cast<int>(assembled.wire.size()));
    // A silent processor still counts and logs what it hears, so a test can see that the frame was
    // sent.
    if (m_silent) {
        Record(f, assembled.verdict, EFrameFate::kIgnored);
        return;
    }
    if (assembled.verdict != EFrameVerdict::kOk) {
        // Which device it was for cannot be trusted; ask for it again.
        ++m_stats.framesDamaged;
        Record(f, assembled.verdict, EFrameFate::kRefused);
        Reply(f, kReplyRefused, {});
        return;
    }
    // A frame for another address gets no answer at all, not a refusal, as on a shared line.
    // During an update the same silence meets everything except firmware step writes.
    if (f.address != m_profile.deviceAddress ||
        (m_updateMode && !(f.command == kCmdWrite && f.block == kBlockSystem && IsFirmwareStep(f.item)))) {
        Record(f, assembled.verdict, EFrameFate::kIgnored);
        return;
    }
    SReplyFaults faults;
    int hitBy = 0;
    const int refusedBy = ApplyArmedFaults(f, faults, hitBy);
    // A go-silent fault may just have hit this very frame. It is then neither carried out nor
    // answered, but the log names the fault that caused it.
    if (m_silent) {
        Record(f, assembled.verdict, EFrameFate::kIgnored, hitBy);
        return;
    }
    // A refusal by an armed fault does not use up the RefuseNextFrames count; the two are spent
    // separately. A frame refused here never reaches Execute, so the image stays unchanged.
    if (m_refuseCount > 0 || refusedBy) {
        if (!refusedBy)
            --m_refuseCount;
        Record(f, assembled.verdict, EFrameFate::kRefused, hitBy);
        Reply(f, kReplyRefused, {}, faults);
        return;
    }
    std::vector<BYTE> payload;
    const BYTE code = Execute(f, payload);
    // The emptied reply is still a valid data frame with length 0. Only the data is withheld: the
    // read has been carried out, including any preset load it causes.
    if (code == kReplyData && m_emptyData)
        payload.clear();
    // The cut can only shorten: a configured length at or above the real one changes nothing.
    // Reply builds the frame afterwards, so a shortened payload is not a damaged frame.
    if (code == kReplyData && f.block == kBlockSystem) {
        const auto cut = m_systemReplyLengths.find(f.item);
        if (cut != m_systemReplyLengths.end() && static_cast<std::size_t>(cut->second) < payload.size())
            payload.resize(static_cast<std::size_t>(cut->second));
    }
    Record(f, assembled.verdict,
           code == kReplyAccepted ? EFrameFate::kAccepted
           : code == kReplyData   ? EFrameFate::kData
                                  : EFrameFate::kRefused,
           hitBy);
    Reply(f, code, std::move(payload), faults);
}

// Goes through every armed fault for one frame and collects in reply what should happen to the
// answer. Returns the id of the refusing fault, or 0 for none. Several faults can hit the same
// frame; hitBy then keeps the last one, while each gets its own entry in m_fired.
int CSimProcessor::ApplyArmedFaults(const SSimFrame& f, SReplyFaults& reply, int& hitBy)
{
    int refusedBy = 0;
    for (SArmedFault& a : m_armed) {
        if (a.fired) {
            // Only a refusal outlives its first frame: the same frame again.
            if (a.refusalsLeft > 0 && SameFrame(a.target, f)) {
                --a.refusalsLeft;
                refusedBy = hitBy = a.id;
                m_fired.push_back({a.id, a.fault.kind, f, a.fault.outageMs});
            }
            continue;
        }
        // With atFrame set, the fault counts down the frames that reach this point: atFrame 3 lets
        // two pass and hits the third. Otherwise the first frame that fits the pattern sets it
        // off.
        const bool hit = a.fault.atFrame > 0 ? --a.framesLeft == 0 : a.fault.match.Matches(f);
        if (!hit)
            continue;
        a.fired = true;
        a.target = f;
        hitBy = a.id;
        m_fired.push_back({a.id, a.fault.kind, f, a.fault.outageMs});
        switch (a.fault.kind) {
        case EFaultKind::kRefuse:
            // The frame that sets the fault off is the first refusal, so one is taken off the
            // count. A count of 3 leaves 2 for repeats of the same frame; a count of 0 or less
            // still refuses once. Other frames in between pass and use up nothing.
            a.refusalsLeft = std::max(1, a.fault.count) - 1;
            refusedBy = a.id;
            break;
        case EFaultKind::kDropReply:
            reply.drop = true;
            break;
        case EFaultKind::kCorruptReply:
            reply.corrupt = true;
            reply.corruptIndex = a.fault.corruptIndex;
            reply.corruptMask = a.fault.corruptMask;
            break;
        case EFaultKind::kDelayReply:
            // When several delays meet, the longest wins; they are not added up.
            reply.delayMs = std::max<std::int64_t>(reply.delayMs, a.fault.delayMs);
            reply.delayPolls = std::max(reply.delayPolls, a.fault.delayPolls);
            break;
        case EFaultKind::kGoSilent:
            m_silent = TRUE;
            // Replies already queued but not yet fetched are lost too, just as with SetSilent.
            m_outbox.clear();
            break;
        default:
            // A transport's kind: the transport acts through the listener;
            // the frame's answer never leaves.
            reply.drop = true;
            break;
        }
    }
    // Spent faults are removed only after the loop, because erasing inside it would invalidate the
    // iteration. A refusal with repeats left stays armed until they are used or the faults are
    // cleared.
    std::erase_if(m_armed, [](const SArmedFault& a) { return a.fired && a.refusalsLeft == 0; });
    return refusedBy;
}

// ---- carrying out frames ----

BYTE CSimProcessor::Execute(const SSimFrame& f, std::vector<BYTE>& payload)
{
    // Checks the program number for every command, system frames included, so the handlers below
    // can rely on it being in range: 0 to 6 on line A, 0 to 40 on line B. Line B's system items go
    // to the record handlers; blocks are handled alike for both lines.
    const SSimLayout& layout = *m_profile.layout;
    if (f.preset >= layout.programCount)
        return kReplyRefused;
    const BOOL system = f.block == kBlockSystem;
    if (layout.IsLineB() && system) {
        if (f.command == kCmdWrite)
            return ExecuteRecordWrite(f);
        if (f.command == kCmdRead)
            return ExecuteRecordRead(f, payload);
        return kReplyRefused;
    }
    if (f.command == kCmdWrite)
        return system ? ExecuteSystemWrite(f) : ExecuteBlockWrite(f);
    if (f.command == kCmdRead)
        return system ? ExecuteSystemRead(f, payload) : ExecuteBlockRead(f, payload);
    return kReplyRefused;
}

BYTE CSimProcessor::ExecuteBlockWrite(const SSimFrame& f)
{
    const SBlockLayout* layout = m_profile.layout->FindBlock(f.block);
    std::span<BYTE> block = m_image.Block(f.preset, f.block, f.item);
    if (layout == nullptr || block.empty())
        return kReplyRefused;
    const std::size_t n = f.payload.size();
    // The payload length decides what is written: 8 bytes are one group, the block's wholeBytes a
    // whole block. No block has a whole size of 8, so the two cannot be confused. A mic block of
    // 112 bytes has 14 groups, so group 13 is the last one accepted.
    if (n == static_cast<std::size_t>(kGroupSize)) {
        if (f.group >= layout->groups())
            return kReplyRefused;
        std::copy(f.payload.begin(), f.payload.end(), block.begin() + f.group * kGroupSize);
        return kReplyAccepted;
    }
    // For the effect area this replaces 96 of its 152 bytes. Groups 12 to 18 keep their contents
    // and can be changed only one group at a time.
    if (n == static_cast<std::size_t>(layout->wholeBytes) && f.group == 0) {
        std::copy(f.payload.begin(), f.payload.end(), block.begin());
        return kReplyAccepted;
    }
    return kReplyRefused;
}

BYTE CSimProcessor::ExecuteBlockRead(const SSimFrame& f, std::vector<BYTE>& payload)
{
    const SBlockLayout* layout = m_profile.layout->FindBlock(f.block);
    std::span<BYTE> block = m_image.Block(f.preset, f.block, f.item);
    if (layout == nullptr || block.empty())
        return kReplyRefused;
    // Group 0 and 0x77 both return the whole block, so group 0 cannot be read on its own. The
    // marker 0x77 is 119 and clashes with no real group: the largest block, 296 bytes, ends at
    // group 36.
    if (f.group == kGroupWholeBlock || f.group == 0) {
        if (f.group == 0 && f.preset != 0) {
            // Loading a stored preset: it becomes what the processor runs.
            std::span<BYTE> live = m_image.Block(0, f.block, f.item);
            // This read changes memory: the block is copied over the live one and the preset
            // becomes current. The entire block is copied, so for the effect area the live image
            // also gets the 56 bytes that the reply leaves out. Reading with 0x77 has no such
            // effect.
            std::copy(block.begin(), block.end(), live.begin());
            m_image.SetCurrentPreset(f.preset);
        }
        payload.assign(block.begin(), block.begin() + layout->wholeBytes);
        return kReplyData;
    }
    if (f.group < layout->groups()) {
        payload.assign(block.begin() + f.group * kGroupSize, block.begin() + (f.group + 1) * kGroupSize);
        return kReplyData;
    }
    return kReplyRefused;
}

// Each item accepts exactly one payload length and refuses any other before touching the image, so
// a refused write leaves nothing half done.
BYTE CSimProcessor::ExecuteSystemWrite(const SSimFrame& f)
{
    const std::size_t n = f.payload.size();
    switch (f.item) {
    case kItemPresetName: {
        if (n != static_cast<std::size_t>(kNameSize))
            return kReplyRefused;
        std::span<BYTE> name = m_image.Name(f.preset);
        std::copy(f.payload.begin(), f.payload.end(), name.begin());
        return kReplyAccepted;
    }
    case kItemInputBlock:
    case kItemMaster:
    case kItemOutputRoles: {
        if (n != static_cast<std::size_t>(kSystemBlockSize))
            return kReplyRefused;
        std::span<BYTE> target = m_image.SystemBlock(f.item);
        std::copy(f.payload.begin(), f.payload.end(), target.begin());
        return kReplyAccepted;
    }
    case kItemCurrentPreset:
        // The length test must come first, since an empty payload has no byte 0 to look at. Values
        // 0 to 6 are accepted.
        if (n != 1 || f.payload[0] >= kPresetCount)
            return kReplyRefused;
        m_image.SetCurrentPreset(f.payload[0]);
        return kReplyAccepted;
    case kItemSlotTable: {
        if (n != static_cast<std::size_t>(kSlotTableSize))
            return kReplyRefused;
        std::span<BYTE> slots = m_image.SlotTable();
        std::copy(f.payload.begin(), f.payload.end(), slots.begin());
        return kReplyAccepted;
    }
    case kItemFactoryDefault:
        // Resets the network module's own settings; the parameter memory stays.
        if (n != static_cast<std::size_t>(kSystemBlockSize))
            return kReplyRefused;
        ++m_stats.factoryDefaults;
        return kReplyAccepted;
    default:
        break;
    }
    // The step numbers overlap none of the items handled above, so trying them last hides nothing.
    if (IsFirmwareStep(f.item))
        return ExecuteFirmwareStep(f);
    return kReplyRefused;
}

BYTE CSimProcessor::ExecuteFirmwareStep(const SSimFrame& f)
{
    // The firmware model judges the step first; a refused one leaves the update mode as it was.
    // From an accepted apply to an accepted end, HandleFrame ignores everything but step writes,
    // so a client that stops in between finds the processor mute until it sends the end step or
    // the simulator is reset.
    if (!m_firmware.Accept(f.item, f.payload))
        return kReplyRefused;
    if (f.item == kStepApply)
        m_updateMode = TRUE;
    else if (f.item == kStepEnd)
        m_updateMode = FALSE;  // restarts with the new program
    return kReplyAccepted;
}

BOOL CSimProcessor::InUpdateMode() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_updateMode;
}

BYTE CSimProcessor::ExecuteSystemRead(const SSimFrame& f, std::vector<BYTE>& payload)
{
    switch (f.item) {
    case kItemPresetName: {
        std::span<BYTE> name = m_image.Name(f.preset);
        payload.assign(name.begin(), name.end());
        return kReplyData;
    }
    case kItemInputBlock:
    case kItemMaster:
    case kItemOutputRoles: {
        std::span<BYTE> source = m_image.SystemBlock(f.item);
        payload.assign(source.begin(), source.end());
        return kReplyData;
    }
    case kItemStatus: {
        const auto report = m_image.StatusReport();
        m_image.CountStatusReport();
        payload.assign(report.begin(), report.end());
        return kReplyData;
    }
    case kItemVersion: {
        const auto text = m_image.VersionText();
        payload.assign(text.begin(), text.end());
        return kReplyData;
    }
    case kItemCurrentPreset:
        payload.assign(1, m_image.CurrentPreset());
        return kReplyData;
    case kItemSlotTable: {
        std::span<BYTE> slots = m_image.SlotTable();
        payload.assign(slots.begin(), slots.end());
        return kReplyData;
    }
    case kItemHandshake:
        payload.assign(1, m_handshakeByte);
        return kReplyData;
    default:
        return kReplyRefused;
    }
}

std::span<BYTE> CSimProcessor::NameOfItem(const SSimFrame& f)
{
    // An empty span means that the program has no such name, and both callers turn it into a
    // refusal. Programs 21 to 40 have no program name, and the stored images 1 to 20 have no
    // effect name that can be reached through item 1.
    if (f.item == layoutb::kItemProgramName)
        return f.preset < layoutb::kImagePrograms ? m_image.Name(f.preset) : std::span<BYTE>();
    // Item 1: the live program's effect name, or an effect program's name.
    if (f.preset == 0)
        return m_image.Preset(0).subspan(layoutb::kEffectNameOffset, kNameSize);
    // No upper limit is tested here because Execute has already refused program numbers from 41
    // on.
    if (f.preset >= layoutb::kFirstEffectProgram)
        return m_image.Name(f.preset);
    return {};
}

BYTE CSimProcessor::ExecuteRecordWrite(const SSimFrame& f)
{
    const std::size_t n = f.payload.size();
    if (f.item == layoutb::kItemProgramName || f.item == layoutb::kItemEffectName) {
        std::span<BYTE> name = NameOfItem(f);
        if (name.empty() || n != static_cast<std::size_t>(kNameSize))
            return kReplyRefused;
        std::copy(f.payload.begin(), f.payload.end(), name.begin());
        return kReplyAccepted;
    }
    // Firmware steps are not in the item table, so they have to be picked out before the lookup,
    // which would refuse them as unknown.
    if (IsFirmwareStep(f.item))
        return ExecuteFirmwareStep(f);
    const SItemLayout* item = m_profile.layout->FindItem(f.item);
    // Unknown items, items the processor alone may write and wrong lengths are all refused alike;
    // the reply does not tell which it was.
    if (item == nullptr || item->readOnly || n != static_cast<std::size_t>(item->size))
        return kReplyRefused;
    std::span<BYTE> record = m_image.Record(f.item);
    std::copy(f.payload.begin(), f.payload.end(), record.begin());
    return kReplyAccepted;
}

BYTE CSimProcessor::ExecuteRecordRead(const SSimFrame& f, std::vector<BYTE>& payload)
{
    switch (f.item) {
    case layoutb::kItemProgramName:
    case layoutb::kItemEffectName: {
        std::span<BYTE> name = NameOfItem(f);
        if (name.empty())
            return kReplyRefused;
        payload.assign(name.begin(), name.end());
        return kReplyData;
    }
    case layoutb::kItemStatus: {
        std::span<BYTE> status = m_image.Status();
        payload.assign(status.begin(), status.end());
        return kReplyData;
    }
    case layoutb::kItemVersion: {
        const auto text = m_image.VersionText();
        payload.assign(text.begin(), text.end());
        return kReplyData;
    }
    case layoutb::kItemDeviceId:
        // Only a request carrying this device's id in its address byte
        // arrives here; the answer is the id.
        payload.assign(1, m_profile.deviceAddress);
        return kReplyData;
    case layoutb::kItemCapSwitch:
        // The reply is longer than the record: a 0 comes before the one stored byte. A write
        // carries just that single byte, so what is read cannot be sent back as it is.
        payload = {0, m_image.Record(layoutb::kItemCapSwitch)[0]};
        return kReplyData;
    default:
        break;
    }
    // The remaining items are returned as stored. Read-only ones such as the serial number are
    // included, because the flag matters only for writes.
    std::span<BYTE> record = m_image.Record(f.item);
    if (record.empty())
        return kReplyRefused;
    payload.assign(record.begin(), record.end());
    return kReplyData;
}

// ---- replies ----

void CSimProcessor::Reply(const SSimFrame& request, BYTE code, std::vector<BYTE> payload)
{
    Reply(request, code, std::move(payload), SReplyFaults());
}

void CSimProcessor::Reply(const SSimFrame& request, BYTE code, std::vector<BYTE> payload,
                          const SReplyFaults& faults)
{
    ++m_stats.repliesMade;
    // A reply dropped by an armed fault does not use up the DropNextReplies count. Dropped replies
    // also leave a pending corruption or replaced start waiting for the next reply that is really
    // queued.
    if (faults.drop) {
        ++m_stats.repliesDropped;
        return;
    }
    if (m_dropCount > 0) {
        --m_dropCount;
        ++m_stats.repliesDropped;
        return;
    }
    SSimFrame answer;
    answer.command = code;
    answer.address = m_profile.deviceAddress;
    // The request's preset, block, item and group are echoed so that the sender can match the
    // answer to its question.
    answer.preset = request.preset;
    answer.block = request.block;
    answer.item = request.item;
    answer.group = request.group;
    answer.link = 0;
    answer.payload = std::move(payload);

    SPendingReply pending;
    pending.wire = BuildFrame(answer);
    // Swaps the four preamble bytes for the given ones, which may be fewer or more. The checksum
    // starts at the command byte, so it remains valid and only the start of the frame is unusual.
    if (m_nextStartPending) {
        m_nextStartPending = FALSE;
        pending.wire.erase(pending.wire.begin(), pending.wire.begin() + kPreambleSize);
        pending.wire.insert(pending.wire.begin(), m_nextStart.begin(), m_nextStart.end());
    }
    if (m_corruptPending) {
        m_corruptPending = FALSE;
        const int size = static_cast<int>(pending.wire.size());
        // An index outside the frame means the checksum, the second byte from the end. A reply
        // with one payload byte is 17 bytes long, so that is index 15. Indexes count in the
        // finished frame, after any replaced start has changed its length.
        const int at = (m_corruptIndex < 0 || m_corruptIndex >= size) ? size - 2 : m_corruptIndex;
        pending.wire[static_cast<std::size_t>(at)] ^= m_corruptMask;
    }
    if (faults.corrupt) {
        const int size = static_cast<int>(pending.wire.size());
        const int at = (faults.corruptIndex < 0 || faults.corruptIndex >= size) ? size - 2 : faults.corruptIndex;
        pending.wire[static_cast<std::size_t>(at)] ^= faults.corruptMask;
    }
    // The longer of the general and the armed delay applies, separately for polls and for time.
    // Both must have run out before the reply is released. A releaseAt of 0 stands for no waiting
    // time.
    pending.pollsLeft = std::max(m_delayPolls, faults.delayPolls);
    const std::int64_t delayMs = std::max(m_delayMs, faults.delayMs);
    pending.releaseAt = delayMs > 0 ? m_clock() + delayMs : 0;
    m_outbox.push_back(std::move(pending));
}

// Returns how many replies at the front of the queue may leave now. The call itself counts as a
// poll, so each Take method makes it exactly once. With pollsLeft at 2, two polls come back
// without the reply and the third releases it.
std::size_t CSimProcessor::PollReleased()
{
    const std::int64_t now = m_outbox.empty() ? 0 : m_clock();
    std::size_t released = 0;
    BOOL blocked = FALSE;
    for (SPendingReply& r : m_outbox) {
        // A reply that has partly left in USB reports stays ready until it is finished. One that
        // is held back blocks all those behind it, so the order is kept, yet their poll counts go
        // on falling meanwhile.
        const BOOL ready = !blocked && (r.taken > 0 || (r.pollsLeft == 0 && now >= r.releaseAt));
        if (ready) {
            ++released;
            continue;
        }
        blocked = TRUE;
        if (r.pollsLeft > 0)
            --r.pollsLeft;
    }
    return released;
}

std::vector<BYTE> CSimProcessor::TakeBytes()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    std::vector<BYTE> out;
    // The count is taken once, before the loop; polling again on each round would run down the
    // delays of the replies still waiting.
    for (std::size_t n = PollReleased(); n > 0; --n) {
        const SPendingReply& r = m_outbox.front();
        out.insert(out.end(), r.wire.begin() + static_cast<std::ptrdiff_t>(r.taken), r.wire.end());
        m_outbox.pop_front();
    }
    return out;
}

std::vector<BYTE> CSimProcessor::TakeReply()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    std::vector<BYTE> out;
    // Hands over one reply even if more are ready; the others stay for later calls. An empty
    // result means that nothing is due yet.
    if (PollReleased() > 0) {
        const SPendingReply& r = m_outbox.front();
        out.assign(r.wire.begin() + static_cast<std::ptrdiff_t>(r.taken), r.wire.end());
        m_outbox.pop_front();
    }
    return out;
}

BOOL CSimProcessor::TakeUsbReport(BYTE* report)
{
    if (report == nullptr)
        return FALSE;
    std::lock_guard<std::mutex> hold(m_mutex);
    if (PollReleased() == 0)
        return FALSE;
    // Each report carries bytes of a single reply and is filled up with zeros. A reply of 112
    // bytes takes two reports, with 64 and 48 bytes; taken remembers the position between calls,
    // and the reply leaves the queue with its last byte.
    SPendingReply& r = m_outbox.front();
    std::fill_n(report, kUsbReportSize, BYTE(0));
    const std::size_t count = std::min<std::size_t>(kUsbDataSize, r.wire.size() - r.taken);
    std::copy_n(r.wire.begin() + static_cast<std::ptrdiff_t>(r.taken), count, report + 1);
    r.taken += count;
    if (r.taken >= r.wire.size())
        m_outbox.pop_front();
    return TRUE;
}

std::size_t CSimProcessor::PendingReplies() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_outbox.size();
}

// ---- faults ----

void CSimProcessor::DropNextReplies(int count)
{
    // Sets the count anew instead of adding to it; 0 or a negative number cancels the drops still
    // due. RefuseNextFrames works the same way.
    std::lock_guard<std::mutex> hold(m_mutex);
    m_dropCount = std::max(0, count);
}

void CSimProcessor::CorruptNextReply(int index, BYTE mask)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_corruptPending = TRUE;
    m_corruptIndex = index;
    m_corruptMask = mask;
}

void CSimProcessor::SetReplyDelayPolls(int polls)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    // Applies to replies queued from now on, until changed. Those already in the queue keep the
    // delay they were given, as they do with SetReplyDelayMs.
    m_delayPolls = std::max(0, polls);
}

void CSimProcessor::SetReplyDelayMs(std::int64_t ms)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_delayMs = std::max<std::int64_t>(0, ms);
}

void CSimProcessor::RefuseNextFrames(int count)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_refuseCount = std::max(0, count);
}

void CSimProcessor::SetSilent(BOOL silent)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_silent = silent ? TRUE : FALSE;
    // Going silent discards the queue for good; switching back on does not bring the old replies
    // back.
    if (m_silent)
        m_outbox.clear();
}

void CSimProcessor::SetHandshakeByte(BYTE value)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_handshakeByte = value;
}

void CSimProcessor::SetEmptyDataReplies(BOOL empty)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_emptyData = empty ? TRUE : FALSE;
}

void CSimProcessor::SetSystemReplyLength(int item, int bytes)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    // A negative length removes the setting for the item, while 0 is a real setting that leaves
    // the reply without data.
    if (bytes < 0)
        m_systemReplyLengths.erase(item);
    else
        m_systemReplyLengths[item] = bytes;
}

void CSimProcessor::SetNextReplyStart(const std::vector<BYTE>& start)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_nextStart = start;
    m_nextStartPending = TRUE;
}

void CSimProcessor::InjectRawReply(const std::vector<BYTE>& bytes)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    if (bytes.empty())
        return;
    // The bytes go out as given, with no framing, no fault applied and no reply counted. They
    // queue behind earlier replies and wait for them.
    SPendingReply pending;
    pending.wire = bytes;
    m_outbox.push_back(std::move(pending));
}

// Ends the scripted faults but not their traces: the list of fired faults, the log and the replies
// already queued remain, including any corruption or delay those carry. Update mode is not a fault
// and stays as it is.
void CSimProcessor::ClearFaults()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_nextStartPending = FALSE;
    m_handshakeByte = 0;
    m_emptyData = FALSE;
    m_systemReplyLengths.clear();
    m_dropCount = 0;
    m_corruptPending = FALSE;
    m_delayPolls = 0;
    m_delayMs = 0;
    m_refuseCount = 0;
    m_silent = FALSE;
    m_armed.clear();
}

int CSimProcessor::ArmFault(const SSimFault& fault)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    SArmedFault a;
    // The id identifies the fault in the fired list and in the log, where HandleFrame uses 0 for
    // no fault.
    a.id = m_nextFaultId++;
    a.fault = fault;
    a.framesLeft = fault.atFrame;
    m_armed.push_back(std::move(a));
    return m_armed.back().id;
}

int CSimProcessor::ArmedFaults() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return static_cast<int>(m_armed.size());
}

std::vector<SFiredFault> CSimProcessor::FiredFaults() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_fired;
}

void CSimProcessor::SetFaultListener(FaultListener listener)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    // An empty listener turns the notification off; fired faults are still collected for
    // FiredFaults.
    m_faultListener = std::move(listener);
}

void CSimProcessor::SetClock(Clock clock)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    // The clock is called with the lock held, so it must not call back into the processor. Replies
    // already waiting compare their release time with the new clock, so it is best set before any
    // delayed reply is queued.
    m_clock = clock ? std::move(clock) : Clock(SteadyMs);
}

// ---- log ----

void CSimProcessor::Record(const SSimFrame& f, EFrameVerdict verdict, EFrameFate fate, int fault)
{
    // Drops the oldest entry once the limit is reached, so a long run cannot grow the log without
    // end; the counters in m_stats still cover the whole run.
    if (m_log.size() >= kLogLimit)
        m_log.pop_front();
    m_log.push_back(SFrameRecord{f, verdict, fate, fault, m_clock()});
}

std::vector<SFrameRecord> CSimProcessor::Log() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return std::vector<SFrameRecord>(m_log.begin(), m_log.end());
}

void CSimProcessor::ClearLog()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_log.clear();
}

SSimStats CSimProcessor::Stats() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_stats;
}

}  // namespace dspsim
