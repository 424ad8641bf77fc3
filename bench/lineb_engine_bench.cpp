// Line B's link engine: reply parsing throughput in bytes of processor
// replies per second, as 65-byte USB reports, over a long mixed stream
// (acceptances, refusals, whole output, music, microphone and effect
// blocks, status values, names, system items, noise between replies); and
// building the frames of one whole program write.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "lineb/FrameBuilders.h"
#include "lineb/ImageDefaults.h"
#include "lineb/KTVCommand.h"
#include "lineb/ProgramImage.h"

namespace {

using Bytes = std::vector<BYTE>;

// Builds one reply frame of n + 16 bytes: a 14-byte header, the payload, a checksum and the
// closing 0xAA. The payload length sits in header bytes 12 and 13, low byte first, so 296 bytes
// are written as 0x28, 0x01.
Bytes Reply(BYTE code, BYTE program, BYTE block, BYTE item, BYTE group, const Bytes& payload)
{
    const std::size_t n = payload.size();
    Bytes f(n + 16, 0);
    const BYTE header[14] = {0x6E, 0x6E, 0x6E, 0xEE, code, 1, program, block, item, group, 0, 0,
                             static_cast<BYTE>(n & 0xFF), static_cast<BYTE>(n >> 8)};
    std::memcpy(f.data(), header, 14);
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (n)
        std::memcpy(f.data() + 14, payload.data(), n);
    // The checksum is the XOR of everything from the code byte at index 4 to the last payload
    // byte; the four leading bytes stay out of it.
    BYTE x = 0;
    for (std::size_t i = 4; i < n + 14; ++i)
        x ^= f[i];
    f[n + 14] = x;
    f[n + 15] = 0xAA;
    return f;
}

// The byte total includes the noise. The pops field counts the replies expected to take a frame
// off the engine's queue, and the benchmark sizes its queue by it.
struct SStream {
    std::vector<Bytes> reads;  // noise and one reply
    std::size_t bytes = 0;
    int pops = 0;
};

// Built on the first call and kept for later ones, so generating it stays out of the timed loop.
// The fixed seed makes repeated runs of one build parse the same bytes.
const SStream& MixedStream()
{
    static SStream s = [] {
        SStream out;
        std::mt19937 r(11);
        auto pattern = [&](std::size_t n) {
            Bytes v(n);
            for (BYTE& b : v)
                b = static_cast<BYTE>(r());
            return v;
        };
        // The size is tested before each read is added, so the stream ends at 4 MiB or less than
        // one read beyond it.
        while (out.bytes < (4u << 20)) {
            Bytes read;
            // About one read in eight starts with 1 to 12 random bytes, which moves the reply's
            // header away from the start of its report.
            if (r() % 8 == 0)
                read = pattern(1 + r() % 12);
            // Out of twenty kinds, eight give an empty 0x51 reply, one an empty 0x52, and the
            // other eleven a 0x53 with a random payload.
            const unsigned kind = r() % 20;
            Bytes reply;
            bool pops = true;
            if (kind < 8) {
                reply = Reply(0x51, 0, 4, r() % 6, r() % 37, {});
            } else if (kind < 9) {
                reply = Reply(0x52, 0, 4, r() % 6, r() % 37, {});
                // A 0x52 reply is not counted as taking a frame off the queue.
                pops = false;
            } else if (kind < 13) {
                reply = Reply(0x53, r() % 21, 4, r() % 6, 0x77, pattern(296));
            } else if (kind < 14) {
                reply = Reply(0x53, r() % 21, 3, 2, 0x77, pattern(112));
            } else if (kind < 15) {
                reply = Reply(0x53, r() % 21, 1, 0, 0x77, pattern(112));
            } else if (kind < 16) {
                // Programs here run from 21 to 39, whereas the other block replies use 0 to 20.
                reply = Reply(0x53, 21 + r() % 19, 2, 0, 0x77, pattern(152));
            } else if (kind < 18) {
                reply = Reply(0x53, 0, 9, 3, 0, pattern(14));
            } else {
                reply = Reply(0x53, r() % 21, 9, 0, 0, pattern(16));
            }
            read.insert(read.end(), reply.begin(), reply.end());
            // The size has to be added before the read is moved into the list below.
            out.bytes += read.size();
            out.pops += pops ? 1 : 0;
            out.reads.push_back(std::move(read));
        }
        return out;
    }();
    return s;
}

void BM_LineBParseUsbReports(benchmark::State& state)
{
    const SStream& s = MixedStream();
    lineb::ResetParameterImage();
    lineb::g_usbOpen = 1;
    lineb::CKTVCommand engine;
    BYTE report[kHidReportSize] = {};
    for (auto _ : state) {
        state.PauseTiming();
        engine.ClearQueue();
        // Refilled for each pass with the timer stopped. The <= queues one frame more than the
        // counted pops, so one is left over if each of those replies takes exactly one.
        for (int i = 0; i <= s.pops; ++i)
            engine.Enqueue(lineb::BuildGroupFrame(lineb::kBlockOutput, 0, 0));
        state.ResumeTiming();
        int finished = 0;
        for (const Bytes& read : s.reads) {
            // Each read starts a new report, with its data in bytes 1 to 64 and byte 0 left at
            // zero. A 296-byte payload makes a 312-byte frame: four full reports and a fifth with
            // 56 bytes and 8 zeros.
            for (std::size_t at = 0; at < read.size(); at += 64) {
                const std::size_t n = std::min<std::size_t>(64, read.size() - at);
                std::memcpy(report + 1, read.data() + at, n);
                // The buffer is reused, so without the zeros a short last piece would be followed
                // by bytes of the previous report.
                if (n < 64)
                    std::memset(report + 1 + n, 0, 64 - n);
                finished += engine.OnUsbReport(report, kHidReportSize);
            }
        }
        benchmark::DoNotOptimize(finished);
    }
    // Counts the stream's own bytes only, without the zero padding or the leading byte of each
    // report.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes));
}
BENCHMARK(BM_LineBParseUsbReports)->Unit(benchmark::kMillisecond);

// One stored program written whole: its name, the four kinds of block and
// the effect program name.
void BM_LineBBuildProgramWrite(benchmark::State& state)
{
    lineb::ResetParameterImage();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // The frames are freed at the end of each iteration, so the measured time covers releasing
        // them as well as building them.
        std::unique_ptr<CSendData> frames[] = {
            std::unique_ptr<CSendData>(lineb::BuildSystemFrame(lineb::kItemProgramName, 5)),
            std::unique_ptr<CSendData>(lineb::BuildBlockFrame(5, lineb::kBlockMic, 0, FALSE, FALSE)),
            std::unique_ptr<CSendData>(lineb::BuildBlockFrame(5, lineb::kBlockEffect, 0, FALSE, TRUE)),
            std::unique_ptr<CSendData>(lineb::BuildBlockFrame(5, lineb::kBlockMusic, 2, FALSE, FALSE)),
            std::unique_ptr<CSendData>(lineb::BuildBlockFrame(5, lineb::kBlockOutput, 0, FALSE, FALSE)),
            std::unique_ptr<CSendData>(lineb::BuildBlockFrame(5, lineb::kBlockOutput, 1, FALSE, FALSE)),
            std::unique_ptr<CSendData>(lineb::BuildBlockFrame(5, lineb::kBlockOutput, 2, FALSE, FALSE)),
            std::unique_ptr<CSendData>(lineb::BuildBlockFrame(5, lineb::kBlockOutput, 3, FALSE, FALSE)),
            std::unique_ptr<CSendData>(lineb::BuildBlockFrame(5, lineb::kBlockOutput, 4, FALSE, FALSE)),
            std::unique_ptr<CSendData>(lineb::BuildBlockFrame(5, lineb::kBlockOutput, 5, FALSE, FALSE)),
            std::unique_ptr<CSendData>(lineb::BuildSystemFrame(lineb::kItemEffectName, 0)),
        };
        // Cleared on each pass so that it holds the size of one program write; the throughput
        // below multiplies that by the iteration count.
        bytes = 0;
        for (const auto& f : frames)
            bytes += static_cast<std::size_t>(f->GetLength());
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_LineBBuildProgramWrite);

}  // namespace
