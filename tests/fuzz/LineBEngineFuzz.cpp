// Feeds arbitrary byte streams to line B's link engine as USB input reports,
// with a queue of frames in every state the link produces (progress marks,
// last-of-transfer marks, end notices, firmware steps), so every reply path
// runs against the program image's bounds.
//
// Input: byte 0 sets the language and whether the device is open, byte 1
// the marks of the queued frames; then chunks, each a header byte h
// (length = h % 64 + 1) followed by up to that many report bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "lineb/FrameBuilders.h"
#include "lineb/ImageDefaults.h"
#include "lineb/KTVCommand.h"
#include "lineb/LinkMessages.h"
#include "lineb/ProgramImage.h"
#include "platform/base/MessageTarget.h"
#include "platform/base/Runtime.h"

#include "tests/fuzz/FuzzFakes.h"

namespace {

using fuzzfakes::CBar;
using fuzzfakes::CStatus;

class CForm : public IMessageTarget {
public:
    LRESULT OnMessage(HWND, UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == lineb::WM_EFFECT_BLOCK_READ && (wParam < 21 || wParam > 40))
            std::abort();
        return 0;
    }
};

struct SWorld {
    lineb::CKTVCommand engine;
    CForm form;
    CBar transferBar;
    CBar upgradeBar;
    CStatus status;

    SWorld()
    {
        lineb::ResetParameterImage();
        engine.SetNotifyWnd(CreateWindowHandle(&form));
        lineb::g_pTransferProgress = &transferBar;
        lineb::g_pUpgradeProgress = &upgradeBar;
        lineb::g_pUpgradeStatus = &status;
    }
};

constexpr int kSteps[] = {0, 0, 54, 55, 56, 57, 58, 59, 255};

void Refill(lineb::CKTVCommand& engine, BYTE marks, int& serial)
{
    while (engine.GetQueueCount() < 3) {
        ++serial;
        CSendData* f = (serial & 1) ? lineb::BuildGroupFrame(lineb::kBlockOutput, serial % 6, serial % 37)
                                    : lineb::BuildSystemRequestFrame(serial % 70, serial % 41, serial);
        const int bits = marks >> (serial % 4);
        f->SetProgressPos((bits & 1) ? serial : 0);
        f->SetLastOfWrite((bits >> 1) & 1);
        f->SetLastOfRead((bits >> 2) & 1);
        f->SetEndNotify((bits >> 3) & 1 && (serial % 5) == 0);
        f->SetRetryCount(serial % 13);
        f->SetIapStep(kSteps[static_cast<unsigned>(serial + marks) % (sizeof kSteps / sizeof kSteps[0])]);
        f->SetWritePos(serial % 2 ? f->GetLength() : 0);
        engine.Enqueue(f);
    }
}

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
    lineb::CKTVCommand& engine = world->engine;
    if (size < 2)
        return 0;
    const BYTE flags = data[0];
    const BYTE marks = data[1];
    engine.ClearQueue();
    lineb::g_chineseUi = flags & 1;
    lineb::g_usbOpen = ((flags >> 1) & 1) ? 0 : 1;
    lineb::g_firmwareRequested = 0;
    int serial = 0;

    std::size_t at = 2;
    while (at < size) {
        Refill(engine, marks, serial);
        const BYTE h = data[at++];
        const std::size_t want = static_cast<std::size_t>(h % 64 + 1);
        const std::size_t n = want < size - at ? want : size - at;
        BYTE report[kHidReportSize] = {};
        std::memcpy(report + 1, data + at, n);
        const int result = engine.OnUsbReport(report, static_cast<int>(n + 1));
        at += n;
        if (result != 0 && result != 1)
            std::abort();
        if (engine.GetCollected() < 0 || engine.GetCollected() > lineb::CKTVCommand::kFrameBufferSize)
            std::abort();
        for (auto& v : lineb::g_statusInts)
            if (v < 0 || v > 255)
                std::abort();
        Drain();
    }
    return 0;
}
