#pragma once
// The link worker's network exchange in normal mode: write the head frame
// (or queue the model's next change), then read until the engine says the
// exchange is finished. Lost replies reconnect on the device's subnet and
// end the link off it; every write of one frame counts an attempt, and the
// third reports the link lost.
#include <atomic>
#include <vector>

#include "link/LinkCycle.h"
#include "platform/base/Types.h"

class CKTVCommand;
class IChangeSource;
class CNet_Socket;
class ILinkOwner;

class CNetCycle : public ILinkCycle {
public:
    static constexpr int kMaxAttempts = 2;            // the third reports the link lost
    static constexpr DWORD kReconnectPauseMs = 2000;
    static constexpr DWORD kLongCommandWaitMs = 30000;
    static constexpr DWORD kLongCommandTailMs = 4000;
    static constexpr int kReadLimitSeconds = 3;       // whole seconds; 4 ends the read

    // changes: what is sent when the queue runs empty (may be null);
    // linkRunning: the worker's m_bLinkRunning.
    CNetCycle(CKTVCommand& engine, CNet_Socket& socket, IChangeSource* changes, const std::atomic<int>& linkRunning);

    // One exchange (worker thread, while g_netConnected is set).
    void NetCycle();
    void Cycle() override { NetCycle(); }
    void FirmwareCycle() override { NetFirmwareCycle(); }
    // Who makes the upgrade's frames when the queue runs empty (the main view).
    void SetFirmwareSource(ILinkOwner* owner) { m_pOwner = owner; }
    // TRUE when the head frame was sent and its reply is to be read.
    BOOL NetWriteStep();
    // TRUE when the exchange finished or the link was given up off the
    // subnet; FALSE after a reconnection or the time limit.
    BOOL NetReadStep();

    // Firmware mode: the head step frame goes out in 65-byte reports and is
    // answered in 16-byte receives, with a receive time-out per step. The
    // keep-alive is sent back to back for 4 s and never answered; the end
    // step is not answered either. A frame gets two attempts; the third
    // reports the link lost once and the worker idles until it is stopped.
    void NetFirmwareCycle();
    // TRUE when the head frame has been sent and its answer is to be read.
    BOOL NetFirmwareWriteStep();
    // TRUE when the step is finished or the link given up.
    BOOL NetFirmwareReadStep();
    // Receive time-out of a step's answer in ms; 0 keeps the current one.
    static int FirmwareRecvTimeoutMs(int step);
    // How long the keep-alive goes on (kKeepAliveMs). It is sent back to
    // back, so no clock can skip it: tests that are not about it shorten it.
    void SetKeepAliveMs(DWORD ms) { m_nKeepAliveMs = ms; }
    DWORD GetKeepAliveMs() const { return m_nKeepAliveMs; }

    static constexpr DWORD kUnreachableSleepMs = 100;
    static constexpr DWORD kEmptyQueueSleepMs = 50;
    static constexpr DWORD kKeepAliveMs = 4000;
    static constexpr DWORD kSendFailPauseMs = 1000;
    static constexpr DWORD kResetPauseMs = 2000;

    // Bytes of the last receive (its result: -1 for an error).
    int m_nNetRecvCount = 0;
    // Step of the frame the firmware write step took up.
    std::atomic<int> m_nIapStep{0};

private:
    void Reconnect();
    // The engine took the last answer for a refusal of the head frame.
    BOOL HeadRefused();
    // The link is lost for good: one notice, and the worker idles.
    void GiveUp();
    BOOL Reachable() const;
    void SetUpgradeStatus(const char* chinese, const char* english);

    CKTVCommand& m_engine;
    CNet_Socket& m_socket;
    IChangeSource* m_pChangeSource;
    const std::atomic<int>& m_bLinkRunning;
    ILinkOwner* m_pOwner = nullptr;
    std::atomic<DWORD> m_nKeepAliveMs{kKeepAliveMs};
    // The head frame's bytes as the write step copied them (worker thread).
    std::vector<BYTE> m_sendBytes;
};
