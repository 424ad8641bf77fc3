// The processor's answer to single hand-built frames, byte for byte.
#include <gtest/gtest.h>

#include "tests/tools/dspsim/SimTestUtil.h"
#include "tools/dspsim/SimProcessor.h"

using namespace simtest;
using dspsim::CSimProcessor;

namespace {

// One exchange: frame goes through Hex, so its spacing and letter case are free, while reply is
// compared as text with ToHex output and must be upper case with single spaces and none at the
// ends.
struct SReplyRow {
    const char* what;
    const char* frame;
    const char* reply;   // empty: no answer
};

// An answer repeats the request's address, preset, block, item and group (bytes 5 to 9) and clears
// the link byte, as the linked output band row shows: 01 goes in, 00 comes back. Byte 4 is the
// verdict: 51 for an accepted write, 53 for data, 52 for a refusal. Accepted and refused answers
// carry no payload, so they are 16 bytes long. A row changed by hand needs its checksum worked out
// again; in the first reply 51^01^01^09 gives 58.
const SReplyRow kRows[] = {
    {"group write, microphone level group",
     "6E 6E 6E EE A1 01 00 01 00 09 00 00 08 00 01 02 03 04 05 06 07 08 A8 AA",
     "6E 6E 6E EE 51 01 00 01 00 09 00 00 00 00 58 AA"},
    {"group write, linked output band",
     "6E 6E 6E EE A1 01 00 04 05 02 01 00 08 00 E8 03 58 02 00 00 00 00 1B AA",
     "6E 6E 6E EE 51 01 00 04 05 02 00 00 00 00 53 AA"},
    {"status poll",
     "6E 6E 6E EE A2 01 00 09 03 00 00 00 08 00 00 00 00 00 00 00 00 00 A1 AA",
     "6E 6E 6E EE 53 01 00 09 03 00 00 00 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 FF B6 AA"},
    {"handshake item 204",
     "6E 6E 6E EE A2 01 00 09 CC 00 00 00 08 00 00 00 00 00 00 00 00 00 6E AA",
     "6E 6E 6E EE 53 01 00 09 CC 00 00 00 01 00 00 96 AA"},
    {"version text item 4",
     "6E 6E 6E EE A2 01 00 09 04 00 00 00 08 00 00 00 00 00 00 00 00 00 A6 AA",
     "6E 6E 6E EE 53 01 00 09 04 00 00 00 0B 00 4D 50 4B 41 2D 44 56 31 2E 30 30 63 AA"},
    {"current preset item 52",
     "6E 6E 6E EE A2 01 00 09 34 00 00 00 08 00 00 00 00 00 00 00 00 00 96 AA",
     "6E 6E 6E EE 53 01 00 09 34 00 00 00 01 00 00 6E AA"},
    {"input block item 2",
     "6E 6E 6E EE A2 01 00 09 02 00 00 00 08 00 00 00 00 00 00 00 00 00 A0 AA",
     "6E 6E 6E EE 53 01 00 09 02 00 00 00 08 00 01 00 03 00 FF 00 00 02 AE AA"},
    {"master block item 5",
     "6E 6E 6E EE A2 01 00 09 05 00 00 00 08 00 00 00 00 00 00 00 00 00 A7 AA",
     "6E 6E 6E EE 53 01 00 09 05 00 00 00 08 00 3C 00 00 00 00 00 01 00 6B AA"},
    {"output roles item 6",
     "6E 6E 6E EE A2 01 00 09 06 00 00 00 08 00 00 00 00 00 00 00 00 00 A4 AA",
     "6E 6E 6E EE 53 01 00 09 06 00 00 00 08 00 06 0C 0F 12 16 17 00 00 43 AA"},
    {"stored preset 3 name",
     "6E 6E 6E EE A2 01 03 09 00 00 00 00 08 00 00 00 00 00 00 00 00 00 A1 AA",
     "6E 6E 6E EE 53 01 03 09 00 00 00 00 10 00 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 00 68 AA"},
    {"output 7 group 0 of preset 2",
     "6E 6E 6E EE A2 01 02 04 07 01 00 00 08 00 00 00 00 00 00 00 00 00 AB AA",
     "6E 6E 6E EE 53 01 02 04 07 01 00 00 08 00 E8 03 58 02 00 00 00 00 EB AA"},
    {"firmware apply step",
     "6E 6E 6E EE A1 01 00 09 36 00 00 00 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 8F AA",
     "6E 6E 6E EE 51 01 00 09 36 00 00 00 00 00 6F AA"},
    {"write to the status item",
     "6E 6E 6E EE A1 01 00 09 03 00 00 00 08 00 00 00 00 00 00 00 00 00 A2 AA",
     "6E 6E 6E EE 52 01 00 09 03 00 00 00 00 00 59 AA"},
    {"unknown block type",
     "6E 6E 6E EE A1 01 00 05 00 00 00 00 08 00 00 00 00 00 00 00 00 00 AD AA",
     "6E 6E 6E EE 52 01 00 05 00 00 00 00 00 00 56 AA"},
    {"music channel 6",
     "6E 6E 6E EE A1 01 00 03 06 00 00 00 08 00 00 00 00 00 00 00 00 00 AD AA",
     "6E 6E 6E EE 52 01 00 03 06 00 00 00 00 00 56 AA"},
    {"output group 37",
     "6E 6E 6E EE A1 01 00 04 00 25 00 00 08 00 00 00 00 00 00 00 00 00 89 AA",
     "6E 6E 6E EE 52 01 00 04 00 25 00 00 00 00 72 AA"},
    {"preset 7",
     "6E 6E 6E EE A2 01 07 09 00 00 00 00 08 00 00 00 00 00 00 00 00 00 A5 AA",
     "6E 6E 6E EE 52 01 07 09 00 00 00 00 00 00 5D AA"},
    {"unknown command",
     "6E 6E 6E EE A3 01 00 09 03 00 00 00 08 00 00 00 00 00 00 00 00 00 A0 AA",
     "6E 6E 6E EE 52 01 00 09 03 00 00 00 00 00 59 AA"},
    {"current preset above 6",
     "6E 6E 6E EE A1 01 00 09 34 00 00 00 01 00 07 9B AA",
     "6E 6E 6E EE 52 01 00 09 34 00 00 00 00 00 6E AA"},
    {"another device address",
     "6E 6E 6E EE A2 02 00 09 03 00 00 00 08 00 00 00 00 00 00 00 00 00 A2 AA",
     ""},
    {"wrong checksum",
     "6E 6E 6E EE A1 01 00 01 00 09 00 00 08 00 01 02 03 04 05 06 07 08 A9 AA",
     "6E 6E 6E EE 52 01 00 01 00 09 00 00 00 00 5B AA"},
    {"wrong trailer",
     "6E 6E 6E EE A1 01 00 01 00 09 00 00 08 00 01 02 03 04 05 06 07 08 A8 AB",
     "6E 6E 6E EE 52 01 00 01 00 09 00 00 00 00 5B AA"},
};

TEST(DspSimReplyTable, EachFrameGetsExactlyItsAnswer)
{
    // The data replies are those of a blank memory.
    dspsim::SSimProfile blank;
    blank.memory = dspsim::ESimMemory::kBlank;
    for (const SReplyRow& row : kRows) {
        SCOPED_TRACE(row.what);
        // A new processor for each row keeps the rows independent: a write accepted in one row
        // cannot change the data a later row reads, and bytes left from a damaged frame cannot run
        // into the next one.
        dspsim::CSimProcessor sim(blank);
        sim.Feed(Hex(row.frame));
        // For a frame that must stay unanswered, no bytes become an empty string, which matches
        // the row's empty reply.
        EXPECT_EQ(ToHex(sim.TakeBytes()), row.reply);
        // Nothing may stay queued behind the expected answer, so a frame answered twice fails the
        // row.
        EXPECT_EQ(sim.PendingReplies(), 0u);
    }
}

// Replies are themselves frames of the request format: the checksum is the
// XOR of the code through the payload, and the total is payload + 16.
TEST(DspSimReplyTable, RepliesAreWellFormedFrames)
{
    // No processor runs here: the expected texts themselves are checked, so a mistyped length or
    // checksum in the table shows up apart from any fault in the answers.
    for (const SReplyRow& row : kRows) {
        // The row without an answer gives an empty vector and is passed over, as it has no header
        // to index.
        const std::vector<BYTE> r = Hex(row.reply);
        if (r.empty())
            continue;
        SCOPED_TRACE(row.what);
        // 16 is the 14-byte header plus checksum and trailer. It has to be an ASSERT, because the
        // lines below index up to byte 13 and back from the end.
        ASSERT_GE(r.size(), 16u);
        // The length is stored low byte first: the version text reply has 0B 00, so 11 payload
        // bytes and 27 in total.
        const std::size_t n = r[12] | (r[13] << 8);
        ASSERT_EQ(r.size(), n + 16);
        BYTE x = 0;
        // Starts after the four preamble bytes and stops before the checksum and trailer.
        for (std::size_t i = 4; i < r.size() - 2; ++i)
            x ^= r[i];
        EXPECT_EQ(r[r.size() - 2], x);
        EXPECT_EQ(r.back(), 0xAA);
    }
}

}  // namespace
