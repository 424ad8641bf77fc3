#pragma once
// Shared set-up of the preset model and preset file tests: the parameter
// defaults, a document with its model built while disconnected, a window
// that collects the model's notices, and helpers to read frames.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/ImageDefaults.h"
#include "model/LinkState.h"
#include "model/ModelNotices.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "model/QE305Doc.h"
#include "model/SendData.h"
#include "model/SharedTexts.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "platform/base/Gbk.h"
#include "platform/base/MessageTarget.h"
#include "platform/base/Runtime.h"

using OwnedFrame = std::unique_ptr<CSendData>;

// What a frame says: command, preset, block type, channel or item, group,
// link flag, payload.
struct SFrame {
    int command, preset, type, channel, group, link;
    std::vector<BYTE> payload;
    bool operator==(const SFrame&) const = default;
};
inline void PrintTo(const SFrame& f, std::ostream* os)
{
    *os << std::hex << "{cmd " << f.command << std::dec << ", preset " << f.preset << ", type " << f.type
        << ", channel " << f.channel << ", group " << f.group << ", link " << f.link << ", payload";
    for (BYTE b : f.payload)
        *os << ' ' << static_cast<int>(b);
    *os << "}";
}
inline SFrame Describe(const CSendData* frame)
{
    const BYTE* d = frame->GetData();
    const int n = d[12] | (d[13] << 8);
    return {d[4], d[6], d[7], d[8], d[9], d[10], std::vector<BYTE>(d + 14, d + 14 + n)};
}
inline SFrame Describe(const OwnedFrame& frame)
{
    return Describe(frame.get());
}
inline bool IsStatusPoll(const SFrame& f)
{
    return f.command == 0xA2 && f.type == 9 && f.channel == 3;
}

// Collects what is posted to it.
class CNoticeWindow : public IMessageTarget {
public:
    CNoticeWindow() { m_hwnd = CreateWindowHandle(this); }
    ~CNoticeWindow() override { DestroyWindowHandle(m_hwnd); }
    HWND Handle() const { return m_hwnd; }
    LRESULT OnMessage(HWND, UINT message, WPARAM, LPARAM) override
    {
        m_received.push_back(message);
        return 0;
    }
    // Dispatches what is queued and returns every message received so far.
    std::vector<UINT> Drain()
    {
        MSG msg;
        while (PeekMessage(&msg, m_hwnd, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        std::vector<UINT> out;
        out.swap(m_received);
        return out;
    }

private:
    HWND m_hwnd = nullptr;
    std::vector<UINT> m_received;
};

class PresetModelFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_deviceConnected = 0;
        ResetParameterImage();
        g_checkPresetName = 0;
        g_presetNamePending = 0;
        g_systemItem5Pending = 0;
        g_systemItem2Pending = 0;
        g_presetName = "";
        g_chineseUi = 0;
        m_doc = std::make_unique<CQE305Doc>();
        m_notices = std::make_unique<CNoticeWindow>();
        g_modelNoticeWnd = m_notices->Handle();
    }
    void TearDown() override
    {
        g_modelNoticeWnd = nullptr;
        m_notices.reset();
        m_doc.reset();
        g_deviceConnected = 0;
        PresetFileProfile() = SPresetFileProfile();
    }

    CKTV_Data& Model() { return *m_doc->GetModel(); }
    CKTV_OutData& Out(int i) { return *Model().GetOutputChannel(i); }
    CMusic_InData& Music(int i) { return *Model().GetMusicChannel(i); }

    SFrame Scan()
    {
        OwnedFrame f(Model().BuildNextDirtyFrame());
        EXPECT_NE(f, nullptr);
        return f ? Describe(f) : SFrame{};
    }

    // The live preset is already the default preset, so the name check the
    // channel frames arm lets the scan go on.
    static void SettleName()
    {
        SetLiveName("Custom");
        g_presetName = "Custom";
        g_systemSettings[kSysCurrentPreset] = 0;
    }

    static void SetLiveName(const char* name)
    {
        std::memset(g_currentPreset.name, 0, sizeof g_currentPreset.name);
        std::memcpy(g_currentPreset.name, name, std::strlen(name));
    }

    std::unique_ptr<CQE305Doc> m_doc;
    std::unique_ptr<CNoticeWindow> m_notices;
};
