#pragma once
// The link worker's serial exchange in normal mode: hand the head frame to
// the serial port's monitor thread (or queue the model's next change) and
// wait until the monitor says the reply is complete. The wait also ends when
// the worker is told to stop and when the port fails: a failed port answers
// nothing more, and the worker must still finish its step.
#include <atomic>

#include "link/LinkCycle.h"
#include "platform/base/Types.h"

class CKTVCommand;
class IChangeSource;
class CSerialPort;

class CSerialCycle : public ILinkCycle {
public:
    static constexpr DWORD kIdleWaitMs = 50;

    // changes: what is sent when the queue runs empty (may be null);
    // linkRunning: the worker's m_bLinkRunning.
    CSerialCycle(CKTVCommand& engine, CSerialPort& port, IChangeSource* changes, const std::atomic<int>& linkRunning);

    // One exchange (worker thread).
    void SerialCycle();
    void Cycle() override { SerialCycle(); }
    // No upgrade runs over the serial port: wait rather than spin.
    void FirmwareCycle() override;

private:
    // Waits a while on the worker's exit and stop events.
    static void IdleWait();

    CKTVCommand& m_engine;
    CSerialPort& m_port;
    IChangeSource* m_pChangeSource;
    const std::atomic<int>& m_bLinkRunning;
};
