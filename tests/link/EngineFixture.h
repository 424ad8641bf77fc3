#pragma once
// Shared pieces of the reply engine's tests: reply frames written out by the
// tests themselves, a window that records the notices, fake progress bars
// and status line, and a fixture that puts the image and the link flags in
// their start-up state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"
#include "model/FrameBuilders.h"
#include "model/ImageDefaults.h"
#include "model/LinkState.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "platform/base/MessageTarget.h"
#include "platform/base/Runtime.h"
#include "support/LinkNotices.h"

namespace enginetest {

using Bytes = std::vector<BYTE>;

// A reply as the processor puts it on the wire: 6E 6E 6E EE, code, address,
// preset, block, item, group, 0, 0, length, payload, XOR, AA.
inline Bytes Reply(BYTE code, BYTE preset, BYTE block, BYTE item, BYTE group, const Bytes& payload = {})
{
    const std::size_t n = payload.size();
    Bytes f(n + 16, 0);
    const BYTE header[14] = {0x6E, 0x6E, 0x6E, 0xEE, code, 1, preset, block, item, group, 0, 0,
                             static_cast<BYTE>(n & 0xFF), static_cast<BYTE>(n >> 8)};
    std::copy(header, header + 14, f.begin());
    std::copy(payload.begin(), payload.end(), f.begin() + 14);
    BYTE x = 0;
    for (std::size_t i = 4; i < n + 14; ++i)
        x ^= f[i];
    f[n + 14] = x;
    f[n + 15] = 0xAA;
    return f;
}
// A copy of a frame with the byte at index (negative: from the end) XORed.
inline Bytes Damaged(Bytes f, int index, BYTE mask)
{
    const std::size_t at = index < 0 ? f.size() - static_cast<std::size_t>(-index) : static_cast<std::size_t>(index);
    if (at < f.size())
        f[at] ^= mask;
    return f;
}
inline Bytes Accepted(BYTE block = 4, BYTE item = 0, BYTE group = 0) { return Reply(0x51, 0, block, item, group); }
inline Bytes Refused(BYTE block = 4, BYTE item = 0, BYTE group = 0) { return Reply(0x52, 0, block, item, group); }
inline Bytes Data(BYTE preset, BYTE block, BYTE item, BYTE group, const Bytes& payload)
{
    return Reply(0x53, preset, block, item, group, payload);
}
inline Bytes SystemData(BYTE item, const Bytes& payload, BYTE preset = 0) { return Data(preset, 9, item, 0, payload); }

inline Bytes Pattern(std::size_t n, BYTE seed)
{
    Bytes v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<BYTE>(seed + i * 7);
    return v;
}

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

using testsupport::CFakeProgressBar;
using testsupport::CFakeStatusText;
using testsupport::CNoticeWindow;
using testsupport::SNotice;

// A frame for the queue: a group write of output 0 with the given marks.
struct SFrameMarks {
    int progressPos = 0;
    int lastOfWrite = 0;
    int lastOfRead = 0;
    int iapStep = 0;
    int endNotify = 0;
    int longCommand = 0;
};
inline CSendData* MarkedFrame(const SFrameMarks& m = {})
{
    CSendData* f = BuildGroupFrame(kBlockOutput, 0, 0);
    f->SetProgressPos(m.progressPos);
    f->SetCountsProgress(m.progressPos ? 1 : 0);
    f->SetLastOfWrite(m.lastOfWrite);
    f->SetLastOfRead(m.lastOfRead);
    f->SetIapStep(m.iapStep);
    f->SetEndNotify(m.endNotify);
    f->SetLongCommand(m.longCommand);
    return f;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetParameterImage();
        g_connectionMode = 1;
        g_usbOpen = 1;
        g_waitSystemAck = 0;
        g_firmwareOutdated = 0;
        g_firmwareUploadEnded = 0;
        g_upgradeCancelling = 0;
        g_mcuImageFollows = 0;
        g_chineseUi = 0;
        ResetSerialRxFlags();
        g_pMainViewWnd = m_view.Handle();
        g_pTransferProgress = &m_transferBar;
        g_pUpgradeProgress = &m_upgradeBar;
        g_pUpgradeStatus = &m_upgradeStatus;
        m_engine.SetNotifyWnd(m_view.Handle());
        m_view.Take();
    }
    void TearDown() override
    {
        m_engine.ClearQueue();
        g_pMainViewWnd = nullptr;
        g_pTransferProgress = nullptr;
        g_pUpgradeProgress = nullptr;
        g_pUpgradeStatus = nullptr;
        g_connectionMode = 0;
        g_usbOpen = 0;
    }

    // Feeds bytes as the network delivers them, in chunks of at most 400;
    // returns the result of the last chunk.
    int Feed(const Bytes& bytes, std::size_t chunk = 400)
    {
        int result = 0;
        for (std::size_t at = 0; at < bytes.size(); at += chunk) {
            const std::size_t n = std::min(chunk, bytes.size() - at);
            BYTE buffer[400] = {};
            std::memcpy(buffer, bytes.data() + at, n);
            result = m_engine.OnNetworkData(buffer, static_cast<int>(n));
        }
        return result;
    }
    // Results of one byte at a time; the last one is returned.
    int FeedBytes(const Bytes& bytes)
    {
        int result = 0;
        for (BYTE b : bytes)
            result = m_engine.OnSerialByte(b);
        return result;
    }
    void Queue(int count, const SFrameMarks& marks = {})
    {
        for (int i = 0; i < count; ++i)
            m_engine.Enqueue(MarkedFrame(marks));
    }

    CNoticeWindow m_view;
    CKTVCommand m_engine;
    CFakeProgressBar m_transferBar;
    CFakeProgressBar m_upgradeBar;
    CFakeStatusText m_upgradeStatus;
};

}  // namespace enginetest
