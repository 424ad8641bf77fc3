// Reply parsing throughput of the link engine, in bytes of processor
// replies per second, over a long mixed stream: acceptances, refusals,
// whole output and music blocks, status reports, names, system items and
// line noise between replies. The stream arrives one reply per network read,
// as 65-byte USB reports, or byte by byte from the serial port.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "model/FrameBuilders.h"
#include "model/ImageDefaults.h"
#include "model/LinkState.h"
#include "model/PresetImage.h"

namespace {

using Bytes = std::vector<BYTE>;

// Feeds one prepared stream of replies to the link engine in three ways and reports the bytes
// handled per second. Reply wraps a payload in a frame, and MixedStream strings such frames
// together with noise and counts those that take a command off the engine's queue. Each benchmark
// calls Prepare once, then Refill before every pass so that the queue holds enough commands for
// the whole stream. The stream is built once from a fixed seed and shared, so the three rates
// compare the same bytes.
Bytes Reply(BYTE code, BYTE preset, BYTE block, BYTE item, BYTE group, const Bytes& payload)
{
    // A frame is 14 header bytes, the payload, a checksum and an end byte, so a 296-byte payload
    // makes 312 bytes. The header gives the payload length low byte first: 296 is 0x28, 0x01.
    const std::size_t n = payload.size();
    Bytes f(n + 16, 0);
    const BYTE header[14] = {0x6E, 0x6E, 0x6E, 0xEE, code, 1, preset, block, item, group, 0, 0,
                             static_cast<BYTE>(n & 0xFF), static_cast<BYTE>(n >> 8)};
    std::memcpy(f.data(), header, 14);
    if (n)
        std::memcpy(f.data() + 14, payload.data(), n);
    // The checksum is the XOR of everything from the code byte at offset 4 to the end of the
    // payload; the four bytes before it are left out.
    BYTE x = 0;
    for (std::size_t i = 4; i < n + 14; ++i)
        x ^= f[i];
    f[n + 14] = x;
    f[n + 15] = 0xAA;
    return f;
}

struct SStream {
    std::vector<Bytes> reads;  // what one read delivers: noise and one reply
    // Counts the noise as well as the replies.
    std::size_t bytes = 0;
    int pops = 0;              // replies that drop the head frame
};

const SStream& MixedStream()
{
    static SStream s = [] {
        SStream out;
        std::mt19937 r(7);
        auto pattern = [&](std::size_t n) {
            Bytes v(n);
            for (BYTE& b : v)
                b = static_cast<BYTE>(r());
            return v;
        };
        while (out.bytes < (4u << 20)) {
            Bytes read;
            if (r() % 8 == 0)
                read = pattern(1 + r() % 12);  // noise the hunt skips
            // The width of each range below is its weight out of 20: code 0x51 gets 8, code 0x52
            // gets 1 and the forms of 0x53 share the other 11.
            const unsigned kind = r() % 20;
            Bytes reply;
            bool pops = true;
            if (kind < 8) {
                reply = Reply(0x51, 0, 4, r() % 8, r() % 37, {});
            } else if (kind < 9) {
                reply = Reply(0x52, 0, 4, r() % 8, r() % 37, {});
                // The head frame stays queued after this reply, so it must not be counted in pops.
                pops = false;
            } else if (kind < 13) {
                reply = Reply(0x53, 1 + r() % 6, 4, r() % 8, 0x77, pattern(296));
            } else if (kind < 15) {
                reply = Reply(0x53, r() % 7, 3, r() % 6, 0x77, pattern(288));
            } else if (kind < 17) {
                reply = Reply(0x53, 0, 9, 3, 0, pattern(16));
            } else if (kind < 18) {
                reply = Reply(0x53, 1 + r() % 6, 9, 0, 0, pattern(16));
            } else {
                static const BYTE items[] = {2, 5, 52, 64};
                const BYTE item = items[r() % 4];
                reply = Reply(0x53, 0, 9, item, 0, pattern(item == 64 ? 66 : item == 52 ? 1 : 8));
                // Item 52 is built again with a value from 0 to 6 instead of a random byte. The
                // first build has already drawn from the generator, so dropping it would change
                // the rest of the stream.
                if (item == 52)
                    reply = Reply(0x53, 0, 9, 52, 0, {static_cast<BYTE>(r() % 7)});
            }
            read.insert(read.end(), reply.begin(), reply.end());
            out.bytes += read.size();
            out.pops += pops ? 1 : 0;
            out.reads.push_back(std::move(read));
        }
        return out;
    }();
    return s;
}

void Prepare(CKTVCommand& engine)
{
    // The image and the link state are globals that outlive an engine, so each benchmark sets them
    // again instead of relying on what the last one left.
    ResetParameterImage();
    g_connectionMode = 1;
    g_usbOpen = 1;
    g_waitSystemAck = 0;
    engine.SetNotifyWnd(nullptr);
}

void Refill(benchmark::State& state, CKTVCommand& engine, int count)
{
    // Building the commands is kept out of the measured time. Callers ask for pops + 1 frames, so
    // one is still queued when the last reply arrives.
    state.PauseTiming();
    engine.ClearQueue();
    for (int i = 0; i < count; ++i)
        engine.Enqueue(BuildGroupFrame(kBlockOutput, 0, 0));
    state.ResumeTiming();
}

void BM_ParseNetworkReads(benchmark::State& state)
{
    const SStream& s = MixedStream();
    CKTVCommand engine;
    Prepare(engine);
    // The longest read is 12 bytes of noise and a 312-byte frame, 324 in all. A larger payload in
    // MixedStream needs a larger buffer here.
    BYTE buffer[400];
    for (auto _ : state) {
        Refill(state, engine, s.pops + 1);
        int finished = 0;
        for (const Bytes& read : s.reads) {
            std::memcpy(buffer, read.data(), read.size());
            finished += engine.OnNetworkData(buffer, static_cast<int>(read.size()));
        }
        benchmark::DoNotOptimize(finished);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes));
}
BENCHMARK(BM_ParseNetworkReads)->Unit(benchmark::kMillisecond);

void BM_ParseUsbReports(benchmark::State& state)
{
    const SStream& s = MixedStream();
    CKTVCommand engine;
    Prepare(engine);
    for (auto _ : state) {
        Refill(state, engine, s.pops + 1);
        int finished = 0;
        for (const Bytes& read : s.reads) {
            // Data starts at byte 1 of the report, 64 bytes at a time. A 312-byte read takes five
            // reports, the last with 56 bytes of data and 8 zeros, which overwrite what the report
            // before left there.
            for (std::size_t at = 0; at < read.size(); at += 64) {
                const std::size_t n = std::min<std::size_t>(64, read.size() - at);
                std::memcpy(g_usbReadReport + 1, read.data() + at, n);
                if (n < 64)
                    std::memset(g_usbReadReport + 1 + n, 0, 64 - n);
                finished += engine.OnUsbReport(kHidReportSize);
            }
        }
        benchmark::DoNotOptimize(finished);
    }
    // Counts the stream's own bytes, not the padding, so the rate compares directly with the other
    // two.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes));
}
BENCHMARK(BM_ParseUsbReports)->Unit(benchmark::kMillisecond);

void BM_ParseSerialBytes(benchmark::State& state)
{
    const SStream& s = MixedStream();
    CKTVCommand engine;
    Prepare(engine);
    for (auto _ : state) {
        Refill(state, engine, s.pops + 1);
        int finished = 0;
        for (const Bytes& read : s.reads)
            for (BYTE b : read)
                finished += engine.OnSerialByte(b);
        benchmark::DoNotOptimize(finished);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes));
}
BENCHMARK(BM_ParseSerialBytes)->Unit(benchmark::kMillisecond);

}  // namespace
