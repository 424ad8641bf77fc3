// dspsim: a simulated processor on a TCP port, a pseudo-terminal or, as its
// USB report side, a loopback port, for trying an editor without hardware.
#include <algorithm>
#include <csignal>
#include <signal.h>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/dspsim/FaultOptions.h"
#include "tools/dspsim/SimProcessor.h"
#include "tools/dspsim/SimPtyServer.h"
#include "tools/dspsim/SimTcpServer.h"
#include "tools/dspsim/SimUsbStream.h"
#include "tools/dspsim/UpdateFile.h"
#include "platform/base/Clock.h"
#include "platform/base/Runtime.h"

namespace {

// SIGINT and SIGTERM end it. They are blocked from the start, in every
// thread, and taken from the pending set at each turn of the serving loop
// (at least every 200 ms) instead of by a handler: a sanitizer's runtime
// may hold a handled signal back until a call it watches, and a quiet
// serving loop then never saw it.
sigset_t EndSignals()
{
    // Both the mask set in main and the wait in StopAsked use this set, so a signal added here is
    // blocked and taken alike.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

bool StopAsked()
{
    // Kept once true: sigtimedwait removes the signal from the pending set, so a second call would
    // not find it again.
    static bool asked = false;
    if (!asked) {
        const sigset_t set = EndSignals();
        // A zero timeout turns the wait into a poll: with nothing pending sigtimedwait returns -1
        // at once, and a signal number is greater than 0.
        const timespec now{};
        asked = sigtimedwait(&set, nullptr, &now) > 0;
    }
    return asked;
}

// Line B's demonstration output levels step once a second (line A's move
// with the status requests answered).
constexpr LONGLONG kLevelStepNs = 1000000000LL;

void Usage(std::FILE* to)
{
    // The two %d in the text take the default port and the frames per mixed fault, in that order.
    // A literal percent sign added to the text must be doubled.
    std::fprintf(to,
                 "usage: dspsim [--profile linea|w740|lineb] [--tcp PORT | --usb PORT] [--bind ADDRESS] [--pty]\n"
                 "              [--version-text TEXT] [--blank] [--delay-ms MS] [--verbose] [--verbose-polls]\n"
                 "              [--write-update FILE [--update-dsp BYTES] [--update-mcu BYTES]]\n"
                 "              [--fault KIND[:OPTION,...]]... [--fault-seed N --fault-mix COUNT]\n"
                 "  Serves a simulated processor on ADDRESS:PORT (default 127.0.0.1:%d), its memory\n"
                 "  set as it leaves the factory.\n"
                 "  --pty           serve on a pseudo-terminal instead; its path (the serial port\n"
                 "                  to open) is printed\n"
                 "  --usb           serve the USB report side on 127.0.0.1:PORT instead (0: a free\n"
                 "                  port), for an editor started with DSP_USB_SIM=127.0.0.1:PORT\n"
                 "  --profile       the processor (default linea; w740 is W740's, lineb the six-channel one)\n"
                 "  --version-text  identity answered to the version request (default MPKA-DV1.00,\n"
                 "                  MPK2-WV2.04 for w740, LBB61-V1.00 for lineb)\n"
                 "  --blank         start with a blank memory instead (line A: bands flat at 1 kHz,\n"
                 "                  everything else zero, no output levels moving with the status\n"
                 "                  requests; line B: its power-on memory, not the demonstration\n"
                 "                  with its program name, gains, crossovers, delays, equaliser\n"
                 "                  bands, listening positions and output levels stepping each\n"
                 "                  second)\n"
                 "  --delay-ms      hold every reply this long\n"
                 "  --verbose       print every frame received but the status requests\n"
                 "  --verbose-polls print every frame received, the status requests included\n"
                 "  --fault         misbehave once, on one frame (may be given again); KIND is\n"
                 "                  drop (the reply lost), corrupt (a reply byte changed: byte=N,\n"
                 "                  mask=HEX), refuse (answered refused, not carried out: times=N),\n"
                 "                  stall (no answers for ms=N, default 2000, or ms=forever),\n"
                 "                  reset (the connection reset) or disconnect (reset, and no\n"
                 "                  connection for ms=N, default 2000); the frame is picked by\n"
                 "                  after=N (N frames pass, the next is hit; default 0) or by its\n"
                 "                  content: cmd=read|write, preset=P, block=B|system, channel=C,\n"
                 "                  item=I, or step=apply|start|data|end|dsp-request|dsp-data|dsp-end\n"
                 "                  (a firmware update step). reset and disconnect need --tcp or --usb\n"
                 "  --fault-mix     COUNT faults drawn at random from --fault-seed N (default 1),\n"
                 "                  on the first %d x COUNT frames; the same seed, the same faults.\n"
                 "                  Armed and fired faults are printed (\"dspsim: fault ...\")\n"
                 "  --write-update  write an update file to try an upgrade with: a DSP image of\n"
                 "                  --update-dsp bytes (default: the processor's DSP memory, 0: none)\n"
                 "                  and an MCU image of --update-mcu bytes, its 4-byte header\n"
                 "                  included (default 4100, 0: none). At the end of an upgrade dspsim\n"
                 "                  prints whether the images and the check byte arrived whole\n",
                 dspsim::CSimTcpServer::kDefaultPort, dspsim::kMixFramesPerFault);
}

const char* FateText(dspsim::EFrameFate fate)
{
    // With no default case, a compiler that checks enum switches can point out a fate added later.
    // A value outside the enum prints as empty text.
    switch (fate) {
    case dspsim::EFrameFate::kAccepted: return "accepted";
    case dspsim::EFrameFate::kRefused: return "refused";
    case dspsim::EFrameFate::kData: return "data";
    case dspsim::EFrameFate::kIgnored: return "ignored";
    }
    return "";
}

// A request for the status report (system item 3 on both lines): an idle
// editor sends several a second.
static_assert(int{dspsim::kItemStatus} == int{dspsim::layoutb::kItemStatus});
bool IsStatusPoll(const dspsim::SSimFrame& f)
{
    // Line A's constant serves line B as well, because the assertion above holds the two item
    // numbers equal.
    return f.command == dspsim::kCmdRead && f.block == dspsim::kBlockSystem && f.item == dspsim::kItemStatus;
}

// The frames received since the last call, one line each.
enum class EVerbose { kQuiet, kEdits, kAll };

void PrintLog(dspsim::CSimProcessor& processor, EVerbose verbose)
{
    for (const dspsim::SFrameRecord& r : processor.Log()) {
        if (verbose == EVerbose::kEdits && IsStatusPoll(r.frame))
            continue;
        std::printf("frame %02X preset %u block %u item %u group %u, %zu bytes: %s\n", r.frame.command, r.frame.preset,
                    r.frame.block, r.frame.item, r.frame.group, r.frame.payload.size(), FateText(r.fate));
    }
    // The status polls skipped above are cleared with the rest, so they do not pile up in the log
    // and are not looked at again.
    processor.ClearLog();
    std::fflush(stdout);
}

// Every fault that fired since the last call, one line each.
class CFaultReport {
public:
    void Poll(const dspsim::CSimProcessor& processor)
    {
        // The list is taken whole at each call and m_told is the index of the first entry not yet
        // printed: with 3 told and 5 fired, entries 3 and 4 are printed. This relies on the list
        // only growing.
        const std::vector<dspsim::SFiredFault> fired = processor.FiredFaults();
        for (; m_told < fired.size(); ++m_told) {
            const dspsim::SFiredFault& f = fired[m_told];
            const dspsim::SSimFrame& frame = f.frame;
            // count is asked before at, which would throw for an id that was never passed to
            // Armed; such a fault is printed as "?".
            std::printf("dspsim: fault %d fired: %s on frame %02X preset %u block %u item %u group %u\n", f.id,
                        m_names.count(f.id) ? m_names.at(f.id).c_str() : "?", frame.command, frame.preset,
                        frame.block, frame.item, frame.group);
            std::fflush(stdout);
        }
    }
    void Armed(int id, const std::string& name) { m_names[id] = name; }

private:
    std::map<int, std::string> m_names;
    std::size_t m_told = 0;
};

// An upgrade's end, told once: what arrived, against the written update
// file's images when there is one.
class CUpgradeReport {
public:
    // Only the pointer is kept, so the images must outlive the report. Null makes Describe tell
    // what arrived without comparing it.
    explicit CUpgradeReport(const dspsim::SUpdateImages* images) : m_pImages(images) {}

    void Poll(dspsim::CSimProcessor& processor)
    {
        std::string text;
        {
            // The record is read and described under the processor's lock, but printed after it is
            // released, so slow output does not hold up the serving thread.
            const auto lock = processor.Lock();
            const BOOL finished = processor.Firmware().Finished();
            if (finished && !m_told)
                text = dspsim::CUpdateFile::Describe(processor.Firmware(), m_pImages);
            // Follows Finished instead of staying set: once a new upgrade makes it false again,
            // that upgrade's end is told as well.
            m_told = finished;
        }
        if (!text.empty()) {
            std::printf("dspsim: update received: %s\n", text.c_str());
            std::fflush(stdout);
        }
    }

private:
    const dspsim::SUpdateImages* m_pImages;
    BOOL m_told = FALSE;
};

// Serves on a pseudo-terminal until a signal; the terminal's own thread does
// the work.
int ServePty(dspsim::CSimProcessor& processor, EVerbose verbose, CUpgradeReport& upgrade, CFaultReport& faults)
{
    dspsim::CSimPtyServer server(processor);
    if (!server.Start()) {
        std::fprintf(stderr, "dspsim: cannot serve on a pseudo-terminal: %s\n", server.LastError().c_str());
        return 1;
    }
    std::printf("dspsim: serving on %s\n", server.SlavePath().c_str());
    std::fflush(stdout);
    // The sleep bounds how late a signal is noticed and how late frames, upgrades and faults are
    // printed: about 200 ms.
    while (!StopAsked()) {
        ::Sleep(200);
        if (verbose != EVerbose::kQuiet)
            PrintLog(processor, verbose);
        upgrade.Poll(processor);
        faults.Poll(processor);
    }
    server.Stop();
    return 0;
}

// Takes text that is one decimal number within low..high; otherwise returns FALSE and leaves out
// untouched, so a default stays in place. "12x" and empty text fail. strtol skips leading blanks
// and accepts a sign, so " +80" gives 80.
BOOL ParseInt(const char* text, long low, long high, long& out)
{
    char* end = nullptr;
    // strtol tells of overflow through errno but does not clear it on success, so a value left
    // from an earlier call would refuse a good number.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < low || v > high)
        return FALSE;
    out = v;
    return TRUE;
}

}  // namespace

// Reads the options, writes the update file if asked, builds the processor, arms the faults and
// then serves until a signal. Returns 0 after help or a normal end, 1 when it cannot serve, and 2
// for a bad option or an update file that could not be made.
int main(int argc, char** argv)
{
    // A thread inherits the mask of the thread that creates it, so this comes before anything that
    // may start one. A thread with the signals unblocked would let them end the process at once.
    const sigset_t endSignals = EndSignals();
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);
    long port = dspsim::CSimTcpServer::kDefaultPort;
    long delayMs = 0;
    std::string bind = "127.0.0.1";
    dspsim::SSimProfile profile;
    std::string versionText;
    EVerbose verbose = EVerbose::kQuiet;
    bool pty = false;
    bool blank = false;
    bool usb = false;
    std::string updatePath;
    long updateDsp = -1;  // the processor's DSP memory
    // A 4-byte header and a 4096-byte program.
    long updateMcu = 4100;
    std::vector<dspsim::SSimFault> faults;
    long faultSeed = 1;
    long faultMix = 0;
    // An option that takes a value matches only when another argument follows it. As the last
    // argument it falls through to the final branch, which prints the usage and returns 2.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        } else if (arg == "--tcp" && hasValue) {
            // The index moves on to the value here, so the message below shows the bad value and
            // not the option's name.
            if (!ParseInt(argv[++i], 0, 65535, port)) {
                std::fprintf(stderr, "dspsim: bad port '%s'\n", argv[i]);
                return 2;
            }
        } else if (arg == "--usb" && hasValue) {
            // Stored in the same variable as the --tcp port, so the later of the two sets it.
            if (!ParseInt(argv[++i], 0, 65535, port)) {
                std::fprintf(stderr, "dspsim: bad port '%s'\n", argv[i]);
                return 2;
            }
            usb = true;
        } else if (arg == "--bind" && hasValue) {
            bind = argv[++i];
        } else if (arg == "--profile" && hasValue) {
            const std::string name = argv[++i];
            if (name == "lineb") {
                profile = dspsim::LineBProfile();
            } else if (name == "w740") {
                profile = dspsim::W740Profile();
            } else if (name == "linea") {
                profile = dspsim::SSimProfile();
            } else {
                std::fprintf(stderr, "dspsim: unknown profile '%s'\n", name.c_str());
                return 2;
            }
        } else if (arg == "--version-text" && hasValue) {
            versionText = argv[++i];
        } else if (arg == "--delay-ms" && hasValue) {
            if (!ParseInt(argv[++i], 0, 600000, delayMs)) {
                std::fprintf(stderr, "dspsim: bad delay '%s'\n", argv[i]);
                return 2;
            }
        } else if (arg == "--write-update" && hasValue) {
            updatePath = argv[++i];
        } else if ((arg == "--update-dsp" || arg == "--update-mcu") && hasValue) {
            // The conditional picks the variable itself, and ParseInt writes through the
            // reference. The limit of 16 MiB is only a coarse one: Make checks the sizes against
            // the processor's memory and the file's layout. Negative sizes are refused, so -1
            // keeps meaning that --update-dsp was not given.
            if (!ParseInt(argv[++i], 0, 16 * 1024 * 1024, arg == "--update-dsp" ? updateDsp : updateMcu)) {
                std::fprintf(stderr, "dspsim: bad size '%s'\n", argv[i]);
                return 2;
            }
        } else if (arg == "--fault" && hasValue) {
            dspsim::SSimFault fault;
            std::string error;
            if (!dspsim::ParseFaultOption(argv[++i], fault, error)) {
                std::fprintf(stderr, "dspsim: bad --fault '%s': %s\n", argv[i], error.c_str());
                return 2;
            }
            faults.push_back(fault);
        } else if (arg == "--fault-seed" && hasValue) {
            if (!ParseInt(argv[++i], 0, 0x7FFFFFFF, faultSeed)) {
                std::fprintf(stderr, "dspsim: bad --fault-seed '%s' (0 to 2147483647)\n", argv[i]);
                return 2;
            }
        } else if (arg == "--fault-mix" && hasValue) {
            if (!ParseInt(argv[++i], 1, 1000, faultMix)) {
                std::fprintf(stderr, "dspsim: bad --fault-mix '%s' (1 to 1000 faults)\n", argv[i]);
                return 2;
            }
        } else if (arg == "--pty") {
            pty = true;
        } else if (arg == "--blank") {
            blank = true;
        } else if (arg == "--verbose") {
            // Taking the larger level keeps --verbose from undoing a --verbose-polls given before
            // it.
            verbose = std::max(verbose, EVerbose::kEdits);
        } else if (arg == "--verbose-polls") {
            verbose = EVerbose::kAll;
        } else {
            Usage(stderr);
            return 2;
        }
    }

    const auto connectionFault = [](const dspsim::SSimFault& f) {
        return f.kind == dspsim::EFaultKind::kResetConnection || f.kind == dspsim::EFaultKind::kRefuseConnections;
    };
    // Looks only at the faults given one by one, as the mix is not drawn yet.
    if (pty && std::any_of(faults.begin(), faults.end(), connectionFault)) {
        std::fprintf(stderr, "dspsim: reset and disconnect faults need a connection (--tcp or --usb), not --pty\n");
        return 2;
    }
    // Drawn after the loop so that --fault-seed counts even when it follows --fault-mix. The mix
    // goes behind the faults given one by one, so those are armed first.
    if (faultMix > 0) {
        const std::vector<dspsim::SSimFault> mix =
            dspsim::FaultMix(static_cast<std::uint32_t>(faultSeed), static_cast<int>(faultMix), !pty);
        faults.insert(faults.end(), mix.begin(), mix.end());
    }
    // Set after the loop because --profile replaces the whole profile: a version text stored at
    // once would be lost when --profile came later.
    if (!versionText.empty())
        profile.versionText = versionText;
    profile.memory = blank ? dspsim::ESimMemory::kBlank : dspsim::ESimMemory::kDemonstration;
    dspsim::SUpdateImages update;
    if (!updatePath.empty()) {
        const int memory = profile.layout->dspImageSize;
        // 0 is a valid choice (no DSP image), so the option left out is marked by a negative value
        // and becomes the full memory of the chosen profile.
        const int dspBytes = updateDsp < 0 ? memory : static_cast<int>(updateDsp);
        std::string error;
        // Write runs only when Make succeeded; either one leaves its reason in error for the
        // message below.
        if (!dspsim::CUpdateFile::Make(dspBytes, memory, static_cast<int>(updateMcu), update, error) ||
            !dspsim::CUpdateFile::Write(updatePath.c_str(), update, error)) {
            std::fprintf(stderr, "dspsim: no update file: %s\n", error.c_str());
            return 2;
        }
        std::printf("dspsim: update file %s: DSP image %d bytes, MCU image %zu bytes, check byte 0x%02X\n",
                    updatePath.c_str(), dspBytes, update.mcu.size(), update.CheckByte());
        std::fflush(stdout);
    }
    // Null without a written file, although update exists then too: compared with its empty
    // images, a received image would be told as not in the file.
    CUpgradeReport upgrade(updatePath.empty() ? nullptr : &update);
    // The USB side is the simulated HID device's processor, on loopback only.
    std::unique_ptr<dspsim::CSimHidDevice> device;
    // Declared after device because locals are destroyed in reverse order: the stream's destructor
    // still clears the device's restart listener.
    std::unique_ptr<dspsim::CSimUsbStream> usbStream;
    std::unique_ptr<dspsim::CSimProcessor> ownProcessor;
    if (usb) {
        // Overrides any --bind, wherever it stood among the options.
        bind = "127.0.0.1";
        device = std::make_unique<dspsim::CSimHidDevice>("dspsim", 0x0483, 0x5750, 0x0200, profile);
        usbStream = std::make_unique<dspsim::CSimUsbStream>(*device);
    } else {
        ownProcessor = std::make_unique<dspsim::CSimProcessor>(profile);
    }
    // From here on the code is the same for both sides: replies are delayed, faults armed and
    // frames logged on whichever processor was built.
    dspsim::CSimProcessor& processor = device ? device->Processor() : *ownProcessor;
    processor.SetReplyDelayMs(delayMs);
    CFaultReport faultReport;
    // Armed before anything is served, so that a fault with after=0 can hit the very first frame.
    // The id from ArmFault links the name kept in the report to the fault when it fires.
    for (const dspsim::SSimFault& fault : faults) {
        const std::string name = dspsim::DescribeFault(fault);
        const int id = processor.ArmFault(fault);
        faultReport.Armed(id, name);
        std::printf("dspsim: fault %d armed: %s\n", id, name.c_str());
    }
    std::fflush(stdout);
    if (pty)
        return ServePty(processor, verbose, upgrade, faultReport);
    // The stream pointer is null without --usb, and the connection then carries the processor's
    // own bytes. As the last of these locals the server is destroyed first, while the processor
    // and stream it refers to still exist.
    dspsim::CSimTcpServer server(processor, usbStream.get());
    if (!server.Open(static_cast<int>(port), bind)) {
        std::fprintf(stderr, "dspsim: cannot serve on %s:%ld: %s\n", bind.c_str(), port, server.LastError().c_str());
        return 1;
    }
    // Prints the server's port and not the option's value: with port 0 the two differ, and this
    // line is how a script learns which one was picked. The flush matters to it as well, since
    // stdout into a pipe is fully buffered and would hold the line back.
    std::printf("dspsim: serving on %s:%d\n", bind.c_str(), server.Port());
    std::fflush(stdout);

    bool hadClient = false;
    int restarts = 0;
    LONGLONG nextLevelStepNs = RuntimeNowNs() + kLevelStepNs;
    while (!StopAsked()) {
        // Serving, level steps and printing share this one thread. The limit of 200 ms gives the
        // rest of the loop, and the check for a signal, their turn on a quiet connection.
        server.RunOnce(200);
        if (RuntimeNowNs() >= nextLevelStepNs) {
            // Adds the period to the due time instead of to the present, so late turns do not add
            // up: a step due at 1.0 s and taken at 1.15 s is followed by one due at 2.0 s. After a
            // long gap each turn makes one step until the due time has caught up.
            nextLevelStepNs += kLevelStepNs;
            // Held to the end of this block, so the levels do not change while another holder of
            // the lock reads the memory.
            const auto lock = processor.Lock();
            processor.Image().StepDemonstrationLevels();
        }
        // Compared as a count, so a restart is noticed even if the device is listening again by
        // the end of the turn.
        if (server.Restarts() != restarts) {
            restarts = server.Restarts();
            std::printf("dspsim: restarting into its loader\n");
            std::fflush(stdout);
        }
        // Compares the state at the end of two turns, so only a lasting change is printed: a
        // client that leaves and is replaced within one turn gives no line.
        if (server.HasClient() != hadClient) {
            hadClient = server.HasClient();
            std::printf("dspsim: %s\n", hadClient ? "editor connected" : "editor gone");
            std::fflush(stdout);
        }
        if (verbose != EVerbose::kQuiet)
            PrintLog(processor, verbose);
        upgrade.Poll(processor);
        faultReport.Poll(processor);
    }
    server.Close();
    return 0;
}
