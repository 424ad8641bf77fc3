#pragma once
// Line B's engine under test: replies written out here from the wire
// layout, fed as 65-byte USB input reports, a recording form window and
// fake bars and status line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "lineb/FrameBuilders.h"
#include "lineb/ImageDefaults.h"
#include "lineb/KTVCommand.h"
#include "lineb/LinkMessages.h"
#include "lineb/ProgramImage.h"
#include "tests/link/EngineFixture.h"

namespace lineb::enginetest {

using Bytes = std::vector<BYTE>;
using ::enginetest::CFakeProgressBar;
using ::enginetest::CFakeStatusText;
using ::enginetest::CNoticeWindow;
using ::enginetest::SNotice;

// 6E 6E 6E EE, code, address 1, program, block, item, group, 0, 0, length,
// payload, XOR of code..payload, AA.
inline Bytes Reply(BYTE code, BYTE program, BYTE block, BYTE item, BYTE group, const Bytes& payload = {})
{
    const std::size_t n = payload.size();
    Bytes f(n + 16, 0);
    const BYTE header[14] = {0x6E, 0x6E, 0x6E, 0xEE, code, 1, program, block, item, group, 0, 0,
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
inline Bytes Accepted() { return Reply(0x51, 0, 4, 0, 0); }
inline Bytes Refused() { return Reply(0x52, 0, 4, 0, 0); }
inline Bytes Data(BYTE program, BYTE block, BYTE item, BYTE group, const Bytes& payload)
{
    return Reply(0x53, program, block, item, group, payload);
}
inline Bytes System(BYTE item, const Bytes& payload, BYTE program = 0) { return Data(program, 9, item, 0, payload); }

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

struct SMarks {
    int progressPos = 0;
    int lastOfWrite = 0;
    int lastOfRead = 0;
    int iapStep = 0;
    int endNotify = 0;
};

// A queued frame as the worker leaves it: written whole.
inline CSendData* Marked(const SMarks& m = {})
{
    CSendData* f = BuildGroupFrame(kBlockOutput, 0, 0);
    f->SetProgressPos(m.progressPos);
    f->SetLastOfWrite(m.lastOfWrite);
    f->SetLastOfRead(m.lastOfRead);
    f->SetIapStep(m.iapStep);
    f->SetEndNotify(m.endNotify);
    f->SetWritePos(f->GetLength());
    return f;
}

class CRecordingUi : public IEngineUi {
public:
    void ShowWarning(const CString& text) override { m_texts.push_back(text); }
    std::vector<CString> m_texts;
};

class LineBEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetParameterImage();
        g_usbOpen = 1;
        g_chineseUi = 0;
        g_firmwareRequested = 0;
        g_firmwareFinished = 0;
        g_pTransferProgress = &m_transferBar;
        g_pUpgradeProgress = &m_upgradeBar;
        g_pUpgradeStatus = &m_status;
        m_engine.SetNotifyWnd(m_form.Handle());
        m_engine.SetEngineUi(&m_ui);
        m_form.Take();
    }
    void TearDown() override
    {
        m_engine.ClearQueue();
        g_usbOpen = 0;
        g_chineseUi = 0;
        g_pTransferProgress = nullptr;
        g_pUpgradeProgress = nullptr;
        g_pUpgradeStatus = nullptr;
    }

    // The bytes as USB input reports of 64 bytes each (zero-filled); the
    // result of the last report.
    int Feed(const Bytes& bytes)
    {
        int result = 0;
        for (std::size_t at = 0; at < bytes.size(); at += 64) {
            BYTE report[kHidReportSize] = {};
            std::memcpy(report + 1, bytes.data() + at, std::min<std::size_t>(64, bytes.size() - at));
            result = m_engine.OnUsbReport(report, kHidReportSize);
        }
        return result;
    }
    // Results of every report, for streams where a frame ends mid-way.
    int FeedAll(const Bytes& bytes)
    {
        int any = 0;
        for (std::size_t at = 0; at < bytes.size(); at += 64) {
            BYTE report[kHidReportSize] = {};
            std::memcpy(report + 1, bytes.data() + at, std::min<std::size_t>(64, bytes.size() - at));
            any |= m_engine.OnUsbReport(report, kHidReportSize);
        }
        return any;
    }
    void Queue(int count, const SMarks& marks = {})
    {
        for (int i = 0; i < count; ++i)
            m_engine.Enqueue(Marked(marks));
    }

    CNoticeWindow m_form;
    CKTVCommand m_engine;
    CRecordingUi m_ui;
    CFakeProgressBar m_transferBar;
    CFakeProgressBar m_upgradeBar;
    CFakeStatusText m_status;
};

}  // namespace lineb::enginetest
