// dspsim's --fault words: what each option string arms, the same words
// given back, what is refused and why; and the seeded mix.
#include <gtest/gtest.h>

#include <set>

#include "tests/tools/dspsim/SimTestUtil.h"
#include "tools/dspsim/FaultOptions.h"
#include "tools/dspsim/SimLayout.h"
#include "tools/dspsim/SimProcessor.h"

using namespace dspsim;
using namespace simtest;

namespace {

// Flattens a fault into one line, so that two faults compare with a single EXPECT_EQ and a failure
// prints both in full. A field added to the faults has to be added here too, or these tests will
// not notice a difference in it.
std::string Fields(const SSimFault& f)
{
    const SFaultMatch& m = f.match;
    char text[200];
    std::snprintf(text, sizeof text,
                  "kind %d at %d cmd %d preset %d block %d channel %d item %d count %d byte %d mask %02X delay %lld "
                  "outage %lld",
                  static_cast<int>(f.kind), f.atFrame, m.command, m.preset, m.block, m.channel, m.item, f.count,
                  f.corruptIndex, f.corruptMask, static_cast<long long>(f.delayMs),
                  static_cast<long long>(f.outageMs));
    return text;
}

// Frames count from 1 here, while after= counts the frames let pass: after=20 is written as frame
// 21 in the table below.
SSimFault Expect(EFaultKind kind, int atFrame)
{
    return SSimFault::AtFrame(kind, atFrame);
}

// Each text goes through three checks: it parses to the expected fields, it is described in its
// settled form, and that form parses to the same fields again. The last one lets a printed fault
// be used as an option.
TEST(DspSimFaultOptions, ParsesEachKindAndFramePicker)
{
    const auto match = [](EFaultKind kind, SFaultMatch m) { return SSimFault::OnMatch(kind, m); };
    // Takes the fault by value and returns the changed copy, so a table entry can set the fields
    // the factories leave at their defaults.
    const auto with = [](SSimFault f, auto change) {
        change(f);
        return f;
    };
    // The described column shows the settled form: keys in a fixed order, the mask in capitals,
    // after=0 written out when no frame was picked. A stall or disconnect without ms= gets 2000
    // ms, and the description leaves that default out. ms=forever turns a stall into another kind,
    // kGoSilent. In a match, -1 stands for any value. A step number without a name, such as 200,
    // is described as the plain system write it is.
    const struct {
        const char* text;
        SSimFault fault;
        const char* described;  // null: the text itself
    } cases[] = {
        {"drop", Expect(EFaultKind::kDropReply, 1), "drop:after=0"},
        {"drop:after=20", Expect(EFaultKind::kDropReply, 21), nullptr},
        {"corrupt:after=3,byte=14,mask=0f", with(Expect(EFaultKind::kCorruptReply, 4), [](SSimFault& f) {
             f.corruptIndex = 14;
             f.corruptMask = 0x0F;
         }), "corrupt:after=3,byte=14,mask=0F"},
        {"corrupt:cmd=read,block=4,channel=2", match(EFaultKind::kCorruptReply, SFaultMatch::Block(kCmdRead, -1, 4, 2)),
         nullptr},
        {"refuse:times=3,preset=2", with(match(EFaultKind::kRefuse, {-1, 2, -1, -1, -1}), [](SSimFault& f) {
             f.count = 3;
         }), "refuse:preset=2,times=3"},
        {"stall:after=5", with(Expect(EFaultKind::kDelayReply, 6), [](SSimFault& f) { f.delayMs = 2000; }), nullptr},
        {"stall:ms=750,cmd=write", with(match(EFaultKind::kDelayReply, {kCmdWrite, -1, -1, -1, -1}),
                                        [](SSimFault& f) { f.delayMs = 750; }),
         "stall:cmd=write,ms=750"},
        {"stall:ms=forever", Expect(EFaultKind::kGoSilent, 1), "stall:after=0,ms=forever"},
        {"reset:block=system,item=3", match(EFaultKind::kResetConnection, SFaultMatch::System(-1, 3)), nullptr},
        {"disconnect:after=9", with(Expect(EFaultKind::kRefuseConnections, 10), [](SSimFault& f) {
             f.outageMs = 2000;
         }), nullptr},
        {"disconnect:ms=300,step=apply", with(match(EFaultKind::kRefuseConnections, SFaultMatch::SystemWrite(kStepApply)),
                                              [](SSimFault& f) { f.outageMs = 300; }),
         "disconnect:step=apply,ms=300"},
        {"drop:step=data", match(EFaultKind::kDropReply, SFaultMatch::SystemWrite(kStepMcuData)), nullptr},
        {"refuse:step=dsp-request", match(EFaultKind::kRefuse, SFaultMatch::SystemWrite(kStepDspRequest)), nullptr},
        {"drop:step=200", match(EFaultKind::kDropReply, SFaultMatch::SystemWrite(200)),
         "drop:cmd=write,block=system,item=200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SSimFault parsed;
        std::string error;
        // ASSERT, because the checks after it would compare a fault that was never filled in.
        ASSERT_TRUE(ParseFaultOption(c.text, parsed, error)) << error;
        EXPECT_EQ(Fields(parsed), Fields(c.fault));
        const std::string described = DescribeFault(parsed);
        EXPECT_EQ(described, c.described ? c.described : c.text);
        // The words given back arm the same fault.
        SSimFault again;
        ASSERT_TRUE(ParseFaultOption(described, again, error)) << error;
        EXPECT_EQ(Fields(again), Fields(parsed));
    }
}

TEST(DspSimFaultOptions, RefusesWhatNamesNoFaultWithAReason)
{
    // The messages are compared word for word, so a change of wording in the parser has to be made
    // here as well. The later entries hold keys that are valid alone but clash: step= already
    // implies a write to the system block, so even block=system beside it is refused, and channel=
    // and item= belong to different sorts of frame.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "unknown fault '' (drop, corrupt, refuse, stall, reset or disconnect)"},
        {"explode", "unknown fault 'explode' (drop, corrupt, refuse, stall, reset or disconnect)"},
        {"Drop", "unknown fault 'Drop' (drop, corrupt, refuse, stall, reset or disconnect)"},
        {"drop:", "'drop:': no option after ':'"},
        {"drop:after=1,", "'drop:after=1,': nothing after ','"},
        {"drop:after", "'after' is not KEY=VALUE"},
        {"drop:=4", "'=4' is not KEY=VALUE"},
        {"drop:after=-1", "bad after '-1'"},
        {"drop:after=x", "bad after 'x'"},
        {"drop:after=", "bad after ''"},
        {"drop:after=1,after=2", "'after' given twice"},
        {"drop:cmd=erase", "bad cmd 'erase'"},
        {"drop:block=256", "bad block '256'"},
        {"drop:step=reboot", "bad step 'reboot'"},
        {"drop:times=2", "'times' is not an option of drop"},
        {"refuse:times=0", "bad times '0'"},
        {"refuse:ms=10", "'ms' is not an option of refuse"},
        {"corrupt:mask=00", "bad mask '00'"},
        {"corrupt:mask=1FF", "bad mask '1FF'"},
        {"corrupt:byte=400", "bad byte '400'"},
        {"stall:ms=0", "bad ms '0'"},
        {"stall:ms=soon", "bad ms 'soon'"},
        {"disconnect:ms=forever", "bad ms 'forever'"},
        {"reset:ms=100", "'ms' is not an option of reset"},
        {"drop:after=3,cmd=read",
         "after= picks the frame by count; it does not go with cmd, preset, block, channel, item or step"},
        {"drop:step=apply,block=system", "step= is a system write of its own; it does not go with cmd, block, "
                                         "channel or item"},
        {"drop:channel=1,item=3", "channel= is a block frame's and item= a system frame's; no frame has both"},
        {"drop:block=system,channel=1", "channel= is a block frame's and item= a system frame's; no frame has both"},
        {"drop:block=4,item=3", "item= is a system frame's; block 4 has channels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts from a fault no entry asks for, on frame 77, so that a parser which wrote some
        // fields before it refused would show up in the comparison below.
        SSimFault parsed = Expect(EFaultKind::kDropReply, 77);
        const std::string before = Fields(parsed);
        std::string error;
        EXPECT_FALSE(ParseFaultOption(c.text, parsed, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(Fields(parsed), before) << "left as it was";
    }
}

// A parsed fault does on the processor what its words say: here a refusal
// of the third frame, twice, then a corrupted checksum of a read's answer.
TEST(DspSimFaultOptions, ParsedFaultsActOnTheFramesTheyName)
{
    // Both faults are armed at once. The read fault waits through the writes, as its cmd does not
    // match them, and the refusal is used up before the read comes.
    CSimProcessor sim;
    std::string error;
    SSimFault refuse, corrupt;
    ASSERT_TRUE(ParseFaultOption("refuse:after=2,times=2", refuse, error)) << error;
    ASSERT_TRUE(ParseFaultOption("corrupt:cmd=read,block=system,item=4", corrupt, error)) << error;
    sim.ArmFault(refuse);
    sim.ArmFault(corrupt);
    const std::vector<BYTE> write = Frame(0xA1, 0, kBlockMic, 0, 9, Pattern(8, 1));
    std::vector<BYTE> codes;
    for (int i = 0; i < 5; ++i) {
        sim.Feed(write);
        // Byte 4 is the reply's code, right after the four bytes that open a reply: 51 accepted,
        // 52 refused. at() throws if no reply came, which fails the test instead of reading past
        // the end.
        codes.push_back(sim.TakeReply().at(4));
    }
    // after=2 lets two writes through. The third is refused, and the fourth, being the same frame
    // sent again, takes the second refusal; the fifth passes.
    EXPECT_EQ(ToHex(codes), "51 51 52 52 51");
    sim.Feed(Frame(0xA2, 0, kBlockSystem, kItemVersion, 0, Zeros(8)));
    const std::vector<BYTE> reply = sim.TakeReply();
    ASSERT_GT(reply.size(), 16u);
    // The checksum is the last byte but one, so the sum runs up to the byte before it, at size -
    // 3.
    EXPECT_NE(XorBytes(reply.data(), kChecksumFirst, static_cast<int>(reply.size()) - 3), reply[reply.size() - 2])
        << "its checksum no longer holds";
    EXPECT_EQ(sim.ArmedFaults(), 0);
}

// The mix: the same seed, the same faults; other seeds others; only the
// kinds the transport carries, each on a frame within the span, with
// options that parse back as they are.
TEST(DspSimFaultOptions, TheSeededMixIsTheSameForItsSeedAndKeepsToItsTransport)
{
    // Joins the descriptions in order, so two mixes are equal only if they hold the same faults in
    // the same sequence.
    const auto text = [](const std::vector<SSimFault>& mix) {
        std::string all;
        for (const SSimFault& f : mix)
            all += DescribeFault(f) + " ";
        return all;
    };
    EXPECT_EQ(text(FaultMix(7, 5, true)), text(FaultMix(7, 5, true)));
    std::set<std::string> differing;
    std::set<EFaultKind> kinds;
    // Forty seeds are enough for each kind to turn up and for most mixes to differ; the checks
    // after the loop rely on that number.
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE(seed);
        differing.insert(text(FaultMix(seed, 4, true)));
        for (const bool connection : {true, false}) {
            const std::vector<SSimFault> mix = FaultMix(seed, 4, connection);
            ASSERT_EQ(mix.size(), 4u);
            for (const SSimFault& f : mix) {
                kinds.insert(f.kind);
                // A fault picked by its content would not have a frame number of 1 or more, so
                // this also shows that the mix picks by count. The upper bound grows with the
                // number of faults asked for, here 4.
                EXPECT_GE(f.atFrame, 1);
                EXPECT_LE(f.atFrame, 4 * kMixFramesPerFault);
                // Without a connection there is nothing to reset or refuse, so those two kinds may
                // come only from the other half of the loop.
                if (!connection) {
                    EXPECT_NE(f.kind, EFaultKind::kResetConnection);
                    EXPECT_NE(f.kind, EFaultKind::kRefuseConnections);
                }
                EXPECT_NE(f.kind, EFaultKind::kGoSilent) << "a mix's stalls end";
                SSimFault again;
                std::string error;
                ASSERT_TRUE(ParseFaultOption(DescribeFault(f), again, error)) << error;
                EXPECT_EQ(Fields(again), Fields(f));
            }
        }
    }
    // Not all 40 have to differ: two seeds may happen on the same mix, and the bound leaves room
    // for that.
    EXPECT_GT(differing.size(), 30u);
    // Six are the kinds behind the six fault words; kGoSilent, which a stall reaches only through
    // ms=forever, is ruled out above.
    EXPECT_EQ(kinds.size(), 6u) << "every kind comes up";
}

}  // namespace
