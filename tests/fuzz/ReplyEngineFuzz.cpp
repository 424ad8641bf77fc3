// Feeds arbitrary byte streams to the reply engine through its three
// entries (network reads, USB reports, serial bytes) with a queue of frames
// in every state the link produces, so every reply path runs.
//
// Input: byte 0 sets the link flags, byte 1 the marks of the queued frames;
// then chunks, each a header byte h (entry = h % 3, length = h / 3 + 1)
// followed by up to that many stream bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"
#include "model/FrameBuilders.h"
#include "model/ImageDefaults.h"
#include "model/LinkState.h"
#include "model/PresetImage.h"
#include "platform/base/MessageTarget.h"
#include "platform/base/Runtime.h"

#include "tests/fuzz/FuzzFakes.h"

namespace {

using fuzzfakes::CBar;
using fuzzfakes::CStatus;

// Stands for the main view at the receiving end of the engine's messages. A status report must
// carry an lParam from 0 to kStatusValueCount, both ends allowed, and is acknowledged from inside
// its own handler.
class CView : public IMessageTarget {
public:
    LRESULT OnMessage(HWND, UINT message, WPARAM, LPARAM lParam) override
    {
        if (message == WM_STATUS_REPORT && (lParam < 0 || lParam > kStatusValueCount))
            std::abort();
        // Goes through the global pointer, so SWorld's constructor must have set it before any
        // message is dispatched.
        if (message == WM_STATUS_REPORT)
            g_pLinkCommand.load()->AcknowledgeStatusReport();
        return 0;
    }
};

// The globals set here point at the members, so the object has to outlive every input; the entry
// point makes it once and never deletes it.
struct SWorld {
    CKTVCommand engine;
    CView view;
    CBar transferBar;
    CBar upgradeBar;
    CStatus status;
    HWND hwnd = nullptr;

    SWorld()
    {
        ResetParameterImage();
        hwnd = CreateWindowHandle(&view);
        engine.SetNotifyWnd(hwnd);
        g_pLinkCommand = &engine;
        g_pMainViewWnd = hwnd;
        g_pTransferProgress = &transferBar;
        g_pUpgradeProgress = &upgradeBar;
        g_pUpgradeStatus = &status;
    }
};

// Zero stands twice, so it takes two of the ten slots.
constexpr int kSteps[] = {0, 0, 54, 55, 56, 57, 58, 59, 60, 255};

// Tops the queue up to three frames. The serial runs on through the whole input, so frames differ:
// serial 1 builds a group frame, serial 2 a system request.
void Refill(CKTVCommand& engine, BYTE marks, int& serial)
{
    while (engine.GetQueueCount() < 3) {
        ++serial;
        CSendData* f = (serial & 1) ? BuildGroupFrame(kBlockOutput, serial % 8, serial % 37)
                                    : BuildSystemRequestFrame(serial % 70, serial % 7);
        // The shift gives one marks byte four readings. With marks 0x12 and serial 1 the bits are
        // 1001: progress position 1, neither last mark, and no end notice, since bit 3 counts only
        // when the serial divides by 5.
        const int bits = marks >> (serial % 4);
        f->SetProgressPos((bits & 1) ? serial : 0);
        f->SetLastOfWrite((bits >> 1) & 1);
        f->SetLastOfRead((bits >> 2) & 1);
        f->SetEndNotify((bits >> 3) & 1 && (serial % 5) == 0);
        f->SetLongCommand((bits >> 4) & 1 && (serial % 3) == 0);
        // Marks 9 and serial 3 add to 12, which picks slot 2, step 54.
        f->SetIapStep(kSteps[static_cast<unsigned>(serial + marks) % (sizeof kSteps / sizeof kSteps[0])]);
        // Odd serials stand at the frame's end, even ones at its start.
        f->SetWritePos(serial % 2 ? f->GetLength() : 0);
        engine.Enqueue(f);
    }
}

// Dispatches on the calling thread, so a check that fails in the view aborts during the chunk that
// caused it.
void Drain()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SWorld* world = new SWorld;
    CKTVCommand& engine = world->engine;
    if (size < 2)
        return 0;
    const BYTE flags = data[0];
    const BYTE marks = data[1];
    // The engine lives on between inputs, so the queue and link flags are set anew to keep one
    // input's frames out of the next.
    engine.ClearQueue();
    g_waitSystemAck = flags & 1;
    g_upgradeCancelling = (flags >> 1) & 1;
    g_mcuImageFollows = (flags >> 2) & 1;
    // Two bits, giving modes 0 to 3: flags 0x28 means mode 1 with USB closed.
    g_connectionMode = (flags >> 3) & 3;
    g_usbOpen = ((flags >> 5) & 1) ? 0 : 1;
    g_firmwareOutdated = 0;
    int serial = 0;

    std::size_t at = 2;
    while (at < size) {
        Refill(engine, marks, serial);
        const BYTE h = data[at++];
        // At most 255 / 3 + 1 = 86 bytes, well inside the 400-byte buffer below. Header 7 gives
        // entry 1 and 3 bytes.
        const std::size_t want = static_cast<std::size_t>(h / 3 + 1);
        // Zero when the header is the input's last byte.
        const std::size_t n = want < size - at ? want : size - at;
        int result = 0;
        switch (h % 3) {
        case 0: {
            BYTE buffer[400] = {};
            std::memcpy(buffer, data + at, n);
            result = engine.OnNetworkData(buffer, static_cast<int>(n));
            // The engine must leave the bytes it was handed zeroed.
            for (std::size_t i = 0; i < n; ++i)
                if (buffer[i] != 0)
                    std::abort();
            break;
        }
        case 1:
            // Cleared first so a short chunk does not carry the previous report's tail. Byte 0
            // stays zero; a chunk longer than 64 bytes loses the rest.
            std::memset(g_usbReadReport, 0, sizeof g_usbReadReport);
            std::memcpy(g_usbReadReport + 1, data + at, n < 64 ? n : 64);
            result = engine.OnUsbReport(kHidReportSize);
            break;
        default:
            for (std::size_t i = 0; i < n; ++i)
                result = engine.OnSerialByte(data[at + i]);
            break;
        }
        at += n;
        if (result != 0 && result != 1)
            std::abort();
        // A completely full buffer is still allowed.
        if (engine.GetCollected() < 0 || engine.GetCollected() > CKTVCommand::kFrameBufferSize)
            std::abort();
        Drain();
    }
    engine.AcknowledgeStatusReport();
    return 0;
}
