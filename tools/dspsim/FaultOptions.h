#pragma once
// dspsim's faults as given on its command line, turned into the faults the
// processor arms (SimFault.h), and back into the same words for its output.
//
//   --fault KIND[:OPTION[,OPTION...]]
//
// KIND is one of
//   drop        the frame carried out, its reply lost
//   corrupt     the frame carried out, one byte of its reply changed:
//               byte=N (counted from the first 6E; default the checksum),
//               mask=HEX (XORed into it; default FF)
//   refuse      answered "refused" and not carried out; times=N refuses the
//               same frame that many times in a row (default 1)
//   stall       the processor answers nothing more for ms=N (its replies,
//               this frame's first, held back; default 2000), or with
//               ms=forever never again
//   reset       the frame carried out, the connection reset before its reply
//   disconnect  the same, and new connections refused for ms=N (default
//               2000): the processor is off the line meanwhile
// and the frame it hits is chosen by
//   after=N     N frames pass untouched and the fault hits the next one
//               (counted from dspsim's start; default after=0, the first)
// or by what the frame holds, the first frame that matches all of
//   cmd=read|write, preset=P, block=B|system, channel=C, item=I
//   step=apply|start|data|end|dsp-request|dsp-data|dsp-end|N
//               a firmware update step (a system write of that item)
// Only well-formed frames for the processor count (SimFault.h). reset and
// disconnect act on a connection, so they need --tcp or --usb.
//
//   --fault-seed N --fault-mix K
//
// arms K faults drawn from a generator seeded with N: each kind the
// transport carries as likely as the others, each hitting a frame among
// the first kMixFramesPerFault * K, with its options drawn too (stalls and
// outages between 200 and 1500 ms). The same seed and count give the same
// faults on every machine.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/dspsim/SimFault.h"

namespace dspsim {

constexpr int kMixFramesPerFault = 12;
constexpr int kDefaultStallMs = 2000;
constexpr int kDefaultOutageMs = 2000;

// Parses one --fault value. FALSE with a message naming what is wrong.
bool ParseFaultOption(const std::string& text, SSimFault& fault, std::string& error);

// The fault in --fault's words (the kind, then every option that differs
// from its default), so that parsing it again gives the same fault.
std::string DescribeFault(const SSimFault& fault);

// The seeded mix; connection faults (reset, disconnect) only when the
// transport has a connection.
std::vector<SSimFault> FaultMix(std::uint32_t seed, int count, bool connectionFaults);

}  // namespace dspsim
