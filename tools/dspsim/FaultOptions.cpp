/*
 * Turns a command-line style fault text such as "corrupt:after=3,mask=0F" into an SSimFault, turns
 * a fault back into text, and draws lists of random faults. The parser fills a local fault option
 * by option, then checks the combination of options, and hands the fault over only when everything
 * passed. A fault picks its frame either by count (atFrame) or by content (match), and both the
 * parser and the describer branch on that. The step name table serves both directions, while the
 * kind names are spelled out once in the parser and once in a table for the describer.
 */
#include "tools/dspsim/FaultOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "tools/dspsim/SimLayout.h"

namespace dspsim {

namespace {

constexpr int kMaxMs = 600000;
// Small enough that the later cast to int and the added 1 cannot overflow.
constexpr int kMaxAfter = 10000000;

struct SKindName {
    EFaultKind kind;
    const char* name;
};
// Read by DescribeFault alone; ParseFaultOption has its own chain of names, so a new kind has to
// be added in both. Two kinds share "stall" and are told apart by the text "ms=forever".
constexpr SKindName kKindNames[] = {
    {EFaultKind::kDropReply, "drop"},       {EFaultKind::kCorruptReply, "corrupt"},
    {EFaultKind::kRefuse, "refuse"},        {EFaultKind::kDelayReply, "stall"},
    {EFaultKind::kGoSilent, "stall"},       {EFaultKind::kResetConnection, "reset"},
    {EFaultKind::kRefuseConnections, "disconnect"}, {EFaultKind::kRemoveDevice, "remove"},
};

struct SStepName {
    int item;
    const char* name;
};
constexpr SStepName kStepNames[] = {
    {kStepApply, "apply"},          {kStepStart, "start"},       {kStepMcuData, "data"},
    {kStepEnd, "end"},              {kStepDspRequest, "dsp-request"}, {kStepDspData, "dsp-data"},
    {kStepDspEnd, "dsp-end"},
};

// Accepts a whole number within low..high and nothing around it; out is left untouched on failure.
bool ToNumber(const std::string& text, long low, long high, int base, long& out)
{
    // Without this test an empty text would pass as 0, since strtol stops at once on the
    // terminating zero.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, base);
    // strtol itself takes a sign or a leading blank, so "+5", " 5" and "-0" would be in range
    // without the tests on the first character.
    if (errno != 0 || *end != '\0' || v < low || v > high || text[0] == '-' || text[0] == '+' || text[0] == ' ')
        return false;
    out = v;
    return true;
}

// A small generator of its own: the same numbers from a seed wherever dspsim
// is built (the standard distributions differ between libraries).
class CMixRandom {
public:
    // Unsigned arithmetic wraps, and the odd multiplier makes different seeds give different
    // states. Exactly one seed therefore lands on 0, the state xorshift could never leave; Next
    // replaces it.
    explicit CMixRandom(std::uint32_t seed) : m_state(seed * 2654435761u + 0x9E3779B9u) {}
    std::uint32_t Next()
    {
        // xorshift32; its state is never 0.
        if (m_state == 0)
            m_state = 0x6D2B79F5u;
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // low..high, both included.
    int Between(int low, int high)
    {
        // Needs high >= low: with high one below low the modulus would be 0. Between(2, 15) takes
        // the remainder by 14, 0..13, and adds 2.
        return low + static_cast<int>(Next() % static_cast<std::uint32_t>(high - low + 1));
    }

private:
    std::uint32_t m_state;
};

}  // namespace

// Returns true with fault set, or false with error set; the other argument is not written in
// either case.
bool ParseFaultOption(const std::string& text, SSimFault& fault, std::string& error)
{
    const std::size_t colon = text.find(':');
    // Without a colon the position is npos, and substr then takes the whole text as the kind.
    const std::string kindName = text.substr(0, colon);
    SSimFault f;
    if (kindName == "drop") {
        f.kind = EFaultKind::kDropReply;
    } else if (kindName == "corrupt") {
        f.kind = EFaultKind::kCorruptReply;
    } else if (kindName == "refuse") {
        f.kind = EFaultKind::kRefuse;
    } else if (kindName == "stall") {
        f.kind = EFaultKind::kDelayReply;
        // The starting value for a stall without ms=; the option replaces it below.
        f.delayMs = kDefaultStallMs;
    } else if (kindName == "reset") {
        f.kind = EFaultKind::kResetConnection;
    } else if (kindName == "disconnect") {
        f.kind = EFaultKind::kRefuseConnections;
        f.outageMs = kDefaultOutageMs;
    } else {
        error = "unknown fault '" + kindName + "' (drop, corrupt, refuse, stall, reset or disconnect)";
        return false;
    }

    std::set<std::string> seen;
    bool byCount = false;
    bool byContent = false;
    bool step = false;
    long after = 0;
    // The npos case is kept apart because npos + 1 wraps to 0, which would read the kind name
    // again as an option.
    std::string rest = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    if (colon != std::string::npos && rest.empty()) {
        error = "'" + text + "': no option after ':'";
        return false;
    }
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string option = rest.substr(0, comma);
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        // A trailing comma leaves rest empty, which would end the loop as if the text were
        // complete; "drop:after=1," is refused here.
        if (comma != std::string::npos && rest.empty()) {
            error = "'" + text + "': nothing after ','";
            return false;
        }
        const std::size_t eq = option.find('=');
        if (eq == std::string::npos || eq == 0) {
            error = "'" + option + "' is not KEY=VALUE";
            return false;
        }
        const std::string key = option.substr(0, eq);
        const std::string value = option.substr(eq + 1);
        // Besides refusing repeats, seen remembers which keys were written, for the check of step=
        // after the loop.
        if (!seen.insert(key).second) {
            error = "'" + key + "' given twice";
            return false;
        }
        // Returns false so that a branch can set the message and leave with one "return bad();".
        const auto bad = [&] {
            error = "bad " + key + " '" + value + "'";
            return false;
        };
        long v = 0;
        if (key == "after") {
            if (!ToNumber(value, 0, kMaxAfter, 10, v))
                return bad();
            after = v;
            byCount = true;
        } else if (key == "cmd") {
            if (value == "read")
                f.match.command = kCmdRead;
            else if (value == "write")
                f.match.command = kCmdWrite;
            else
                return bad();
            byContent = true;
        } else if (key == "preset" || key == "channel" || key == "item") {
            if (!ToNumber(value, 0, 255, 10, v))
                return bad();
            (key == "preset" ? f.match.preset : key == "channel" ? f.match.channel : f.match.item) =
                static_cast<int>(v);
            byContent = true;
        } else if (key == "block") {
            if (value == "system")
                v = kBlockSystem;
            else if (!ToNumber(value, 0, 255, 10, v))
                return bad();
            f.match.block = static_cast<int>(v);
            byContent = true;
        } else if (key == "step") {
            int item = -1;
            for (const SStepName& s : kStepNames)
                if (value == s.name)
                    item = s.item;
            if (item < 0) {
                if (!ToNumber(value, 0, 255, 10, v))
                    return bad();
                item = static_cast<int>(v);
            }
            // A step is shorthand for three match fields. It overwrites a cmd, block or item given
            // earlier and could be overwritten by a later one, so the clash is caught after the
            // loop, whatever the order.
            f.match.command = kCmdWrite;
            f.match.block = kBlockSystem;
            f.match.item = item;
            byContent = true;
            // The keys from here on depend on the kind; with another kind they fall through to the
            // "is not an option" error.
            step = true;
        } else if (key == "byte" && f.kind == EFaultKind::kCorruptReply) {
            if (!ToNumber(value, 0, kMaxFrameSize - 1, 10, v))
                return bad();
            f.corruptIndex = static_cast<int>(v);
        } else if (key == "mask" && f.kind == EFaultKind::kCorruptReply) {
            // Read as hexadecimal, so "mask=10" is 16; 0 is refused.
            if (!ToNumber(value, 1, 0xFF, 16, v))
                return bad();
            f.corruptMask = static_cast<BYTE>(v);
        } else if (key == "times" && f.kind == EFaultKind::kRefuse) {
            if (!ToNumber(value, 1, 1000, 10, v))
                return bad();
            f.count = static_cast<int>(v);
        } else if (key == "ms" && f.kind == EFaultKind::kDelayReply) {
            if (value == "forever") {
                // Changes the kind in the middle of parsing. No later ms= can meet the changed
                // kind, because a second one is refused as a repeat.
                f.kind = EFaultKind::kGoSilent;
                f.delayMs = 0;
            } else if (!ToNumber(value, 1, kMaxMs, 10, v)) {
                return bad();
            } else {
                f.delayMs = v;
            }
        } else if (key == "ms" && f.kind == EFaultKind::kRefuseConnections) {
            if (!ToNumber(value, 1, kMaxMs, 10, v))
                return bad();
            f.outageMs = v;
        } else {
            error = "'" + key + "' is not an option of " + kindName;
            return false;
        }
    }
    if (byCount && byContent) {
        error = "after= picks the frame by count; it does not go with cmd, preset, block, channel, item or step";
        return false;
    }
    if (step && (seen.count("cmd") || seen.count("block") || seen.count("item") || seen.count("channel"))) {
        error = "step= is a system write of its own; it does not go with cmd, block, channel or item";
        return false;
    }
    // A match field counts as given when it is 0 or more, since 0 is a valid number for each of
    // them.
    if (f.match.channel >= 0 && (f.match.item >= 0 || f.match.block == kBlockSystem)) {
        error = "channel= is a block frame's and item= a system frame's; no frame has both";
        return false;
    }
    if (f.match.item >= 0 && f.match.block >= 0 && f.match.block != kBlockSystem) {
        error = "item= is a system frame's; block " + std::to_string(f.match.block) + " has channels";
        return false;
    }
    // The option counts the frames to let pass, atFrame counts from 1: "drop:after=3" gives 4, and
    // plain "drop" gives 1, the first frame.
    if (!byContent)
        f.atFrame = static_cast<int>(after) + 1;
    fault = f;
    return true;
}

// Writes the options in the parser's spelling and leaves out values equal to the defaults tested
// below. The count is written even when it was not typed: "drop" parses to atFrame 1 and comes
// back as "drop:after=0".
std::string DescribeFault(const SSimFault& fault)
{
    std::string text = "?";
    for (const SKindName& k : kKindNames)
        if (k.kind == fault.kind) {
            text = k.name;
            break;
        }
    std::vector<std::string> options;
    const SFaultMatch& m = fault.match;
    if (fault.atFrame > 0) {
        options.push_back("after=" + std::to_string(fault.atFrame - 1));
    } else {
        const char* stepName = nullptr;
        // A system write whose item is in the step table is shown by its step name, even if it was
        // given as cmd, block and item.
        if (m.command == kCmdWrite && m.block == kBlockSystem && m.item >= 0 && m.channel < 0)
            for (const SStepName& s : kStepNames)
                if (s.item == m.item)
                    stepName = s.name;
        if (stepName) {
            options.push_back(std::string("step=") + stepName);
        } else {
            if (m.command >= 0)
                options.push_back(m.command == kCmdRead    ? "cmd=read"
                                  : m.command == kCmdWrite ? "cmd=write"
                                                           : "cmd=" + std::to_string(m.command));
            if (m.preset >= 0)
                options.push_back("preset=" + std::to_string(m.preset));
            if (m.block >= 0)
                options.push_back(m.block == kBlockSystem ? "block=system" : "block=" + std::to_string(m.block));
            if (m.channel >= 0)
                options.push_back("channel=" + std::to_string(m.channel));
            if (m.item >= 0)
                options.push_back("item=" + std::to_string(m.item));
        }
    }
    switch (fault.kind) {
    case EFaultKind::kCorruptReply:
        if (fault.corruptIndex >= 0)
            options.push_back("byte=" + std::to_string(fault.corruptIndex));
        if (fault.corruptMask != 0xFF) {
            // Holds "mask=", two hex digits and the terminating zero, exactly 8 characters.
            char mask[8];
            std::snprintf(mask, sizeof mask, "mask=%02X", fault.corruptMask);
            options.push_back(mask);
        }
        break;
    case EFaultKind::kRefuse:
        if (fault.count != 1)
            options.push_back("times=" + std::to_string(fault.count));
        break;
    case EFaultKind::kDelayReply:
        if (fault.delayMs != kDefaultStallMs)
            options.push_back("ms=" + std::to_string(fault.delayMs));
        break;
    case EFaultKind::kGoSilent:
        // Needed to tell this kind from a timed stall, which has the same name.
        options.push_back("ms=forever");
        break;
    case EFaultKind::kRefuseConnections:
        if (fault.outageMs != kDefaultOutageMs)
            options.push_back("ms=" + std::to_string(fault.outageMs));
        break;
    default:
        break;
    }
    for (std::size_t i = 0; i < options.size(); ++i)
        text += (i == 0 ? ":" : ",") + options[i];
    return text;
}

std::vector<SSimFault> FaultMix(std::uint32_t seed, int count, bool connectionFaults)
{
    static constexpr EFaultKind kKinds[] = {EFaultKind::kDropReply,   EFaultKind::kCorruptReply,
                                            EFaultKind::kRefuse,      EFaultKind::kDelayReply,
                                            EFaultKind::kResetConnection, EFaultKind::kRefuseConnections};
    // Relies on the order of kKinds: the two connection kinds stand last, so drawing from the
    // first 4 leaves them out.
    const int kinds = connectionFaults ? 6 : 4;
    CMixRandom random(seed);
    std::vector<SSimFault> mix;
    for (int i = 0; i < count; ++i) {
        SSimFault f = SSimFault::AtFrame(kKinds[random.Between(0, kinds - 1)],
                                         random.Between(1, kMixFramesPerFault * count));
        switch (f.kind) {
        case EFaultKind::kCorruptReply:
            // Anywhere in a short reply, its preamble and checksum included.
            f.corruptIndex = random.Between(0, 18);
            f.corruptMask = static_cast<BYTE>(random.Between(1, 0xFF));
            break;
        case EFaultKind::kRefuse:
            f.count = random.Between(1, 3);
            break;
        case EFaultKind::kDelayReply:
            // 200 to 1500 ms in steps of 100.
            f.delayMs = random.Between(2, 15) * 100;
            break;
        case EFaultKind::kRefuseConnections:
            f.outageMs = random.Between(2, 15) * 100;
            break;
        default:
            break;
        }
        mix.push_back(f);
    }
    return mix;
}

}  // namespace dspsim
