#pragma once
// The link worker's network exchange in normal mode: write the head frame
// (or queue the model's next change), then read until the engine says the
// exchange is finished. Lost replies reconnect on the device's subnet and
// end the link off it; every write of one frame counts an attempt, and the
// third reports the link lost.
#include <atomic>

#include "link/LinkCycle.h"
#include "platform/base/Types.h"

class CKTVCommand;
class CKTV_Data;
class CNet_Socket;

class CNetCycle : public ILinkCycle {
public:
    static constexpr int kMaxAttempts = 2;            // the third reports the link lost
    static constexpr DWORD kReconnectPauseMs = 2000;
    static constexpr DWORD kLongCommandWaitMs = 30000;
    static constexpr DWORD kLongCommandTailMs = 4000;
    static constexpr int kReadLimitSeconds = 3;       // whole seconds; 4 ends the read

    // linkRunning: the main view's m_bLinkRunning.
    CNetCycle(CKTVCommand& engine, CNet_Socket& socket, CKTV_Data* model, const std::atomic<int>& linkRunning);

    // One exchange (worker thread, while g_netConnected is set).
    void NetCycle();
    void Cycle() override { NetCycle(); }
    // The network upgrade's cycle is not built yet: wait rather than spin.
    void FirmwareCycle() override;
    // TRUE when the head frame was sent and its reply is to be read.
    BOOL NetWriteStep();
    // TRUE when the exchange finished or the link was given up off the
    // subnet; FALSE after a reconnection or the time limit.
    BOOL NetReadStep();

    // Bytes of the last receive (its result: -1 for an error).
    int m_nNetRecvCount = 0;

private:
    void Reconnect();

    CKTVCommand& m_engine;
    CNet_Socket& m_socket;
    CKTV_Data* m_pModel;
    const std::atomic<int>& m_bLinkRunning;
};
